# The README's commands. Each installs what is missing, configures, builds and runs.
.PHONY: run demo test tsan bench fuzz deps build-dev build-test build-tsan build-bench build-fuzz clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

build-dev: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build-dev
	./build/dev/app/pontrel

# The application with a simulated surface in Pontrel mode, worked from standard input;
# DEMO_ARGS go to it (see ./build/dev/app/demo/pontrel-demo --help).
demo: build-dev
	./build/dev/app/demo/pontrel-demo $(DEMO_ARGS)

build-test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test -j $(JOBS)

# A short fuzz run with a fixed seed proves the fuzz targets build and find nothing; ctest's
# summary stays the last thing printed.
test: build-test build-fuzz
	@scripts/run-fuzz build/fuzz 3 1
	cd build/test && ctest --output-on-failure -j $(JOBS)

# The device, platform and simulator tests under ThreadSanitizer, built with clang (which also
# keeps the tests clean under a second compiler). Only those tests are built in that tree.
build-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS)

tsan: build-tsan
	cd build/tsan && ctest --output-on-failure -j $(JOBS)

build-bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)

bench: build-bench
	@scripts/run-benchmarks build/bench/bench

# Every fuzz target for FUZZ_SECONDS each; what it learns stays in build/fuzz/corpus/<target>.
FUZZ_SECONDS ?= 60

build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: build-fuzz
	@scripts/run-fuzz build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
