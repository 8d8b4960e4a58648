# Kestrane: `make run` installs what is missing, builds and starts the program;
# `make test` installs, builds and runs every test.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)
NETGUARD_SRC := $(wildcard $(CURDIR)/../shared/tools/netguard/netguard.c)
NETGUARD_LIB := $(if $(NETGUARD_SRC),$(CURDIR)/$(BUILD_DIR)/libnetguard.so)
PRELOAD := $(if $(NETGUARD_LIB),LD_PRELOAD=$(NETGUARD_LIB))

.PHONY: all deps configure build netguard run test clean

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The loopback guard: every test and every manual run stays off real networks.
ifneq ($(NETGUARD_SRC),)
$(NETGUARD_LIB): $(NETGUARD_SRC) | configure
	cc -shared -fPIC -O2 -o $@ $< -ldl
endif

netguard: $(NETGUARD_LIB)

# The program and the libraries it loads; the tests are not needed to run it.
run: configure netguard
	cmake --build $(BUILD_DIR) -j $(JOBS) --target kestrane
	$(PRELOAD) $(BUILD_DIR)/bin/kestrane

test: build netguard
	cd $(BUILD_DIR) && $(PRELOAD) ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(BUILD_DIR)
