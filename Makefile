# The two commands of the README. Both install what is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)

.PHONY: all setup demo test test-native test-asan test-win32 bench clean

all: demo

setup:
	@scripts/setup.sh

demo: setup
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	scripts/demo.sh

test: setup test-native test-asan test-win32

test-native:
	cmake --preset native
	cmake --build --preset native -j $(JOBS)
	ctest --preset native -j $(JOBS)

test-asan:
	cmake --preset native-asan
	cmake --build --preset native-asan -j $(JOBS)
	ctest --preset native-asan -j $(JOBS)

test-win32:
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS)
	ctest --preset win32 -j $(JOBS)

# Both builds' benchmarks and the table of their ratios to memcpy (scripts/bench.sh).
bench: setup
	cmake --preset native
	cmake --build --preset native -j $(JOBS) --target mirror_bench
	cmake --preset win32
	cmake --build --preset win32 -j $(JOBS) --target mirror_bench
	scripts/bench.sh

clean:
	rm -rf build
