# The two commands a newcomer needs: `make run` and `make test`.
.PHONY: all deps deps-run deps-windows desktop-roots build run windows test test-debug test-asan test-fuzz test-windows test-tsan \
	package bench measure fuzz format clean

all: build

deps:
	@scripts/install-deps

# Only what building and running the program needs.
deps-run:
	@scripts/install-deps run

# The packages of `deps` and the Windows cross build with Wine.
deps-windows:
	@scripts/install-deps windows

build: deps
	cmake --preset debug
	cmake --build --preset debug

# Builds the program alone (no tests, so none of their packages are needed) and starts it.
run: deps-run
	cmake --preset debug -DHOVRA_BUILD_TESTS=OFF
	cmake --build --preset debug --target hovra
	@scripts/run-clock build/debug/hovra

# build/windows/hovra.exe: the Win32 program, cross-built with mingw-w64; beside it its
# per-user installer hovra-<version>-setup.exe (NSIS) and hovra-<version>-portable.zip.
windows: deps-windows
	cmake --preset windows
	cmake --build --preset windows

# Every test, in a plain debug build and again under the address and undefined-behaviour
# sanitizers (the end-to-end tests run in the debug build only), with each fuzzer briefly
# in between, and the Windows program's tests under Wine. The sanitizer run comes last, so
# the output ends with CTest's summary.
test: deps-windows desktop-roots test-debug test-fuzz test-windows test-asan

# The Debian 13 and unstable roots of the newer GNOME Shell and KWin, built in the background
# while the compiler works (once per machine; the tests that run in them wait for them).
desktop-roots:
	@scripts/desktop-root prepare trixie sid

test-debug:
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The tick thread's tests under ThreadSanitizer (not part of `test`: Qt itself is not
# instrumented, so only the program's own code and the C++ library are watched).
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# The Windows build's tests under Wine: the window-free core's and the Windows platform's,
# then hovra.exe end to end on a private Xvfb inside a Wine virtual desktop (driven by a test
# program of the Linux build).
test-windows:
	cmake --preset windows
	cmake --build --preset windows
	ctest --preset windows -j2
	cmake --preset debug
	cmake --build --preset debug --target wine_e2e_tests wine_installer_tests
	ctest --preset wine-e2e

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

bench: deps-windows
	cmake --preset release
	cmake --build --preset release
	@scripts/run-bench build/release
	@# Three minutes side by side: a minute's figures swing with the shared machine's load.
	@scripts/measure-resources build/release/hovra 180
	@# The same on a laptop's power-supply folder, with one and with two batteries.
	@POWER_BATTERIES=1 scripts/measure-resources build/release/hovra 120
	@POWER_BATTERIES=2 scripts/measure-resources build/release/hovra 120
	cmake --preset windows
	cmake --build --preset windows --target hovra wine_probe
	@scripts/measure-windows build/windows 60 96
	@scripts/measure-windows build/windows 60 192

# Resident memory and CPU time of the clock over 60 seconds of ticking.
measure: deps
	cmake --preset release
	cmake --build --preset release --target hovra
	@scripts/measure-clock build/release/hovra

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
