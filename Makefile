# The two commands a newcomer needs: `make run` and `make test`.
.PHONY: all deps build run test test-debug test-asan test-fuzz package bench measure fuzz format clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset debug
	cmake --build --preset debug

run: build
	@scripts/run-clock build/debug/hovra

# Every test, in a plain debug build and again under the address and undefined-behaviour
# sanitizers (the end-to-end tests run in the debug build only), with each fuzzer briefly
# in between. The sanitizer run comes last, so the output ends with CTest's summary.
test: deps test-debug test-fuzz test-asan

test-debug:
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Each libFuzzer program for a few seconds from its committed corpus.
test-fuzz:
	@FUZZ_SEED=1 scripts/run-fuzz 5

# Each libFuzzer program for a minute (FUZZ_SECONDS=n for longer or shorter runs).
fuzz: deps
	@scripts/run-fuzz $${FUZZ_SECONDS:-60}

# The Debian package, build/hovra_<version>_<arch>.deb (a release build in build/package).
# PACKAGE_OPTIONS=-DHOVRA_INSTALL_AUTOSTART=OFF leaves out the autostart entry.
package: deps
	@scripts/build-package $(PACKAGE_OPTIONS)

bench: deps
	cmake --preset release
	cmake --build --preset release
	@scripts/run-bench build/release
	@scripts/measure-resources build/release/hovra

# Resident memory and CPU time of the clock over 60 seconds of ticking.
measure: deps
	cmake --preset release
	cmake --build --preset release --target hovra
	@scripts/measure-clock build/release/hovra

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
