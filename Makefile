# Kestrane: `make run` installs what is missing, builds and starts the program;
# `make test` installs, builds and runs every test; `make bench` builds the benchmarks.
#
# Each command has a build folder of its own, so one never rebuilds another's:
#   make run    build-run/      optimised with debug information (RelWithDebInfo): the program as users run it
#   make test   build/          Debug, every test program (make build builds it without running the tests)
#   make bench  build-release/  Release, the benchmark programs of bench/ (their figures are Release figures)

BUILD_DIR ?= build
RUN_DIR ?= build-run
BENCH_DIR ?= build-release
RUN_BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
NETGUARD_SRC := $(wildcard $(CURDIR)/../shared/tools/netguard/netguard.c)
# The loopback guard preloaded into whatever a build folder runs: $(call preload,<folder>).
preload = $(if $(NETGUARD_SRC),LD_PRELOAD=$(CURDIR)/$(1)/libnetguard.so)
guard = $(if $(NETGUARD_SRC),$(1)/libnetguard.so)

.PHONY: all deps configure build netguard run test bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

$(RUN_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(RUN_BUILD_TYPE)

$(BENCH_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The loopback guard: every test and every manual run stays off real networks.
ifneq ($(NETGUARD_SRC),)
%/libnetguard.so: $(NETGUARD_SRC) | %/build.ninja
	cc -shared -fPIC -O2 -o $@ $< -ldl
endif

netguard: $(call guard,$(BUILD_DIR))

# The program and the libraries it loads, optimised; the tests are not needed to run it.
run: deps $(RUN_DIR)/build.ninja $(call guard,$(RUN_DIR))
	cmake --build $(RUN_DIR) -j $(JOBS) --target kestrane
	@echo "make run: $(RUN_DIR)/bin/kestrane, build type $$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' $(RUN_DIR)/CMakeCache.txt)"
	$(call preload,$(RUN_DIR)) $(RUN_DIR)/bin/kestrane

test: build netguard
	cd $(BUILD_DIR) && $(call preload,$(BUILD_DIR)) ctest --output-on-failure -j $(JOBS) --timeout 300

# The benchmark programs, optimised as a release is; run them from $(BENCH_DIR)/bin (bench/CMakeLists.txt
# names each program's command).
bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@echo "make bench: the benchmark programs are in $(BENCH_DIR)/bin, build type Release"

clean:
	rm -rf $(BUILD_DIR) $(RUN_DIR) $(BENCH_DIR)
