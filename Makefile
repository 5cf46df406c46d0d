# The two commands a newcomer needs: `make run` and `make test`.
.PHONY: all deps build run test test-debug test-asan bench measure fuzz format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset debug
	cmake --build --preset debug

run: build
	@scripts/run-clock build/debug/hovra

# Every test, in a plain debug build and again under the address and undefined-behaviour
# sanitizers (the end-to-end tests run in the debug build only).
test: deps test-debug test-asan

test-debug:
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

bench: deps
	cmake --preset release
	cmake --build --preset release
	@scripts/run-bench build/release
	@scripts/measure-clock build/release/hovra

# Resident memory and CPU time of the clock over 60 seconds of ticking.
measure: deps
	cmake --preset release
	cmake --build --preset release --target hovra
	@scripts/measure-clock build/release/hovra

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
