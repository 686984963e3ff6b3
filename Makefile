# The README's commands. Each installs what is missing, configures, builds and runs.
.PHONY: run test bench deps build-dev build-test build-bench clean

JOBS ?= $(shell nproc)

deps:
	@scripts/install-deps

build-dev: deps
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)

run: build-dev
	./build/dev/app/pontrel

build-test: deps
	@cmake --preset test >/dev/null
	@cmake --build --preset test -j $(JOBS)

test: build-test
	cd build/test && ctest --output-on-failure -j $(JOBS)

build-bench: deps
	@cmake --preset bench >/dev/null
	@cmake --build --preset bench -j $(JOBS)

bench: build-bench
	@scripts/run-benchmarks build/bench/bench

clean:
	rm -rf build
