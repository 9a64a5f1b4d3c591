# The two commands a new user needs: `make play` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: play test deps configure build package sanitize soak fuzz bench format format-check lint clean golden-replays \
	windows windows-test

play: build
	bash scripts/play.sh $(BUILD)

test: build
	bash scripts/run-tests.sh $(BUILD)

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The two Debian packages, greatgulp and greatgulp-server, in $(BUILD)/packages (CPack, from the
# build just made).
package: build
	cd $(BUILD) && cpack

# The test suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DGREATGULP_SANITIZE=ON -DGREATGULP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# The long soak, run by hand: the scripted player plays games at every level for SOAK_MINUTES
# under AddressSanitizer and UndefinedBehaviorSanitizer, then prints the per-level table.
SOAK_MINUTES ?= 30
soak:
	$(MAKE) build BUILD=build-asan CMAKE_FLAGS="-DGREATGULP_SANITIZE=ON -DGREATGULP_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"
	bash scripts/soak.sh build-asan --games-per-level 0 --minutes $(SOAK_MINUTES)

# Re-records the golden replays of tests/replays/golden after an intended change of the rules
# (bump RulesVersion in game/RulesVersion.hpp with it); `make test` verifies them.
golden-replays: configure
	cmake --build $(BUILD) -j $(JOBS) --target greatgulp-golden media
	rm -f tests/replays/golden/*.ggr
	$(BUILD)/bin/greatgulp-golden tests/replays/golden

# The libFuzzer targets, built with clang in a folder of their own.
fuzz: deps
	CXX=clang++ cmake -S . -B build-fuzz -DGREATGULP_FUZZ=ON -DGREATGULP_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)

# The benchmarks that need no display; build/bin/game_play_frame_bench needs one.
bench: build
	$(BUILD)/bin/physics_world_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	$(BUILD)/bin/server_rank_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
	ALSOFT_DRIVERS=null $(BUILD)/bin/replay_verify_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The house style of .clang-format: applied to the tree, or checked without changing it (CI).
format:
	bash scripts/format.sh

format-check: deps
	bash scripts/format.sh --check

# clang-tidy's checks of .clang-tidy over the product code, as compiled in $(BUILD).
lint: build
	bash scripts/lint.sh $(BUILD)

# The Windows game, cross-built with MinGW-w64 from Debian's packages: build-windows/ holds the zip
# and the installer. The libraries are built once into $(GREATGULP_WINDOWS_CACHE)
# (~/.cache/greatgulp-windows by default) and reused.
WINDOWS_BUILD ?= build-windows
windows:
	bash scripts/windows-build.sh $(BUILD) $(WINDOWS_BUILD)

# The Windows game's tests under Wine (no display needed: a virtual X server is started).
# It compares with the Linux game, scripted player and score server of $(BUILD).
windows-test: windows
	cmake --build $(BUILD) -j $(JOBS) --target greatgulp greatgulp-golden greatgulp-server greatgulp-verifier
	bash scripts/windows-test.sh $(BUILD) $(WINDOWS_BUILD)

clean:
	rm -rf build build-asan build-fuzz build-windows
