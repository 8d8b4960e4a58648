# Kestrane: `make run` installs what is missing, builds and starts the program;
# `make test` installs, builds and runs every test; `make bench` builds the benchmarks.
#
# Each command has a build folder of its own, so one never rebuilds another's:
#   make run    build-run/      optimised with debug information (RelWithDebInfo): the program as users run it,
#                               with its libraries and extensions
#   make test   build/          Debug, every test program (make build builds it without running the tests)
#   make bench  build-release/  Release, the benchmark programs of bench/ (their figures are Release figures)
#   make check-asan  build-asan/  every test under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included
#   make check-tsan  build-tsan/  the engine, devices and document test programs under ThreadSanitizer
# Neither sanitizer run is part of `make test`; on a shared machine give them JOBS=3.

BUILD_DIR ?= build
RUN_DIR ?= build-run
BENCH_DIR ?= build-release
RUN_BUILD_TYPE ?= RelWithDebInfo
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
JOBS ?= $(shell nproc)
NETGUARD_SRC := $(wildcard $(CURDIR)/../shared/tools/netguard/netguard.c)
# The loopback guard preloaded into whatever a build folder runs: $(call preload,<folder>).
preload = $(if $(NETGUARD_SRC),LD_PRELOAD=$(CURDIR)/$(1)/libnetguard.so)
guard = $(if $(NETGUARD_SRC),$(1)/libnetguard.so)

.PHONY: all deps configure build netguard run test bench check-asan check-tsan clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

$(RUN_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(RUN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(RUN_BUILD_TYPE)

$(BENCH_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(ASAN_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DKESTRANE_ASAN=ON

$(TSAN_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DKESTRANE_TSAN=ON

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The loopback guard: every test and every manual run stays off real networks.
ifneq ($(NETGUARD_SRC),)
%/libnetguard.so: $(NETGUARD_SRC) | %/build.ninja
	cc -shared -fPIC -O2 -o $@ $< -ldl
endif

netguard: $(call guard,$(BUILD_DIR))

# The program and everything it loads at start (its libraries and every extension), optimised: the target
# "program"; the tests are not needed to run it.
run: deps $(RUN_DIR)/build.ninja $(call guard,$(RUN_DIR))
	cmake --build $(RUN_DIR) -j $(JOBS) --target program
	@echo "make run: $(RUN_DIR)/bin/kestrane, build type $$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' $(RUN_DIR)/CMakeCache.txt)"
	$(call preload,$(RUN_DIR)) $(RUN_DIR)/bin/kestrane

# A test program's time: a machine with every core busy (stress-ng at twice the cores beside the run) slows the
# Debug programs several times over, and 300 s cut off programs that pass; a program that hangs still ends.
TEST_TIMEOUT ?= 900
# The programs that drive the running program wait for it and its X server most of the time: the resource file
# counts TEST_SHARES shares of each of the JOBS cores, such a program holds one share and every other test program
# a whole core (the tests' RESOURCE_GROUPS, cmake/Kestrane.cmake, whose KESTRANE_CORE_SHARES is the same number),
# and ctest runs as many programs at once as the shares allow.
TEST_SHARES := 3
TEST_SLOTS = $(shell expr $(JOBS) \* $(TEST_SHARES))
TEST_RESOURCES = $(BUILD_DIR)/test-resources.json
test: build netguard
	printf '{"version":{"major":1,"minor":0},"local":[{"cores":[{"id":"0","slots":%d}]}]}\n' $(TEST_SLOTS) \
		> $(TEST_RESOURCES)
	cd $(BUILD_DIR) && $(call preload,$(BUILD_DIR)) ctest --output-on-failure -j $(TEST_SLOTS) \
		--resource-spec-file $(abspath $(TEST_RESOURCES)) --timeout $(TEST_TIMEOUT)

# The benchmark programs, optimised as a release is; run them from $(BENCH_DIR)/bin (bench/CMakeLists.txt
# names each program's command).
bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS) --target benchmarks
	@echo "make bench: the benchmark programs are in $(BENCH_DIR)/bin, build type Release"

# The sanitizer runs. What the libraries below the program leak is suppressed in tests/sanitizers/lsan.supp,
# with the reason for each entry; nothing of Kestrane's is.
SANITIZER_TIMEOUT ?= 1800
# The ASan runtime wants to be the first library of a process and stops a program that preloads another one
# before it. The loopback guard wraps only connect, sendto and sendmsg and replaces nothing that ASan's
# runtime provides (its allocator above all), so that check is turned off rather than the guard.
# The leak check's tracer reads each thread's dynamic TLS blocks as the runtime recorded them through
# __tls_get_addr; with the libraries the program loads at start (framework, core) that record can hold a block
# at a nonsense address, and the tracer then dies at the program's end ("Tracer caught signal 11") instead of
# checking anything. Not recording them keeps the check running: the blocks are then not searched for
# pointers, which could only make the check report more, never hide a leak.
ASAN_ENV := ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV := TSAN_OPTIONS=halt_on_error=0:second_deadlock_stack=1
# The programs ThreadSanitizer runs (their shards, named Program.i, with them).
TSAN_PROGRAMS := KSCoreEngineTests KSCoreDevicesTests KSCoreDocumentTests
empty :=
space := $(empty) $(empty)

check-asan: deps $(ASAN_DIR)/build.ninja $(call guard,$(ASAN_DIR))
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(ASAN_ENV) $(call preload,$(ASAN_DIR)) \
		ctest --output-on-failure -j $(JOBS) --timeout $(SANITIZER_TIMEOUT)

check-tsan: deps $(TSAN_DIR)/build.ninja $(call guard,$(TSAN_DIR))
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_PROGRAMS)
	cd $(TSAN_DIR) && $(TSAN_ENV) $(call preload,$(TSAN_DIR)) \
		ctest --output-on-failure -j $(JOBS) --timeout $(SANITIZER_TIMEOUT) \
		-R '^($(subst $(space),|,$(TSAN_PROGRAMS)))(\.[0-9]+)?$$'

clean:
	rm -rf $(BUILD_DIR) $(RUN_DIR) $(BENCH_DIR) $(ASAN_DIR) $(TSAN_DIR)
