# make run   installs what is missing, builds and starts the setting tool
# make test  installs what is missing, builds, compiles each production source on its own
#            (make check-sources) and runs every test
# make bench installs what is missing (with the benchmarks' reference libraries) and builds
#            the benchmarks (build/bench/bench_*), which are run by hand
# make sanitize  builds with AddressSanitizer and UndefinedBehaviorSanitizer and the invariant
#                checks into build-sanitize and runs every test there
# make tsan  builds the serial tests (the port engine's and the component's, with the invariant
#            checks) with ThreadSanitizer into build-tsan and runs them
# make fuzz  builds the fuzz targets with clang (and the invariant checks) into build-fuzz and
#            runs each FUZZ_SECONDS
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: setup configure build run test check-sources bench clean sanitize tsan fuzz

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/app && ./rcv910x-tool

test: check-sources
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 900

# Every production source compiles on its own (-fsyntax-only), so that a missing #include
# cannot hide behind the sources before it in a unit; sources unchanged since the last pass
# (with every header they read) are skipped.
check-sources: build
	./scripts/check-sources.py $(BUILD) $(JOBS)

bench:
	./scripts/setup.sh bench
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target benches

clean:
	rm -rf $(BUILD)

# Every finding fails its test; known leaks of Qt and fontconfig are suppressed by name.
# (No strict string checks: the X keyboard library's strndup calls trip them in the end-to-end tests.)
# RCV_CHECK_INVARIANTS turns on the structures' own checks (platform/rtl/Invariant.h) as well.
# The instrumented tests run slower: a suite (one CTest entry) gets three times the time it gets
# in the normal build. Only what the tests run is built: every source has the checks on here, so
# the checked builds (test_*_checked, the same code built and run once more) are not made
# (RCV_CHECKED_BUILDS=OFF), and the headers' own compiles, which run nothing and which the normal
# build makes, are left to it (RCV_HEADER_CHECKS=OFF).
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  -DRCV_CHECK_INVARIANTS
sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DRCV_TEST_TIMEOUT=270 -DRCV_TEST_SUITE_TIMEOUT=2700 \
	  -DRCV_CHECKED_BUILDS=OFF -DRCV_HEADER_CHECKS=OFF \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=suppressions=$(CURDIR)/scripts/ubsan.supp:print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 2700

# The port's threads (its I/O thread, the GUI loop, waiting threads, callers) under ThreadSanitizer:
# only what the serial tests need is built, everything of ours instrumented, Qt as installed.
# The first report matched against scripts/tsan.supp in a run reads the executable's debug
# information, inside the step that met the race: one to two seconds on an idle machine, many
# more under load, which the tests' waits allow for (they run until the state comes).
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer -DRCV_CHECK_INVARIANTS
tsan: setup
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread"
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_serial_checked
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/scripts/tsan.supp \
	  ./serial/test_serial_checked

# libFuzzer targets (clang); each runs FUZZ_SECONDS from its seed corpus in fuzz/corpus/<target>.
fuzz: setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRCV_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	./fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)
