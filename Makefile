# Crossroads: `make play` and `make test` set everything up on a fresh Debian
# machine (installing what is missing), build, and play or test.

PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            nlohmann-json3-dev libcli11-dev libfmt-dev \
            libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core \
            xvfb python3 lame
JOBS     ?= $(shell nproc)
RELEASE  := build/release
SANITIZE := build/sanitize
CMAKE_FLAGS ?=

.PHONY: all deps release sanitize test soak play fuzz web web-deps serve web-test bench bench-peers story story-map architecture contact-sheet format format-check clean

all: release

deps:
	@./scripts/install-deps.sh $(PACKAGES)

$(RELEASE)/CMakeCache.txt: | deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

$(SANITIZE)/CMakeCache.txt: | deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCROSSROADS_SANITIZE=ON $(CMAKE_FLAGS)

release: deps $(RELEASE)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS)

sanitize: deps $(SANITIZE)/CMakeCache.txt
	cmake --build $(SANITIZE) -j $(JOBS)

# Every test, in the release build and under the address and
# undefined-behaviour sanitizers (the window's tests start their own virtual
# X server, xvfb, so they need no screen); then the web build in a real browser.
# ctest has JOBS cores and twice as many screens to give out: a test that
# computes takes a core, one that mostly waits on the wall clock a screen
# (CMakeLists.txt), so as many as three tests a core run at once.
TEST_CORES := $(JOBS)
TEST_SCREENS := $(shell echo $$((2 * $(JOBS))))
TEST_SLOTS := $(shell echo $$((3 * $(JOBS))))
TEST_SLOTS_FILE := build/cores.json
# ctest reads the cores and screens it may hand out from that file (the
# option's name is ctest's own).
RUN_CTEST := ctest --output-on-failure -j $(TEST_SLOTS) --resource-spec-file $(CURDIR)/$(TEST_SLOTS_FILE)
test: format-check release sanitize
	@printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %s}], %s}]}\n' \
	  $(TEST_CORES) '"screens": [{"id": "0", "slots": $(TEST_SCREENS)}]' >$(TEST_SLOTS_FILE)
	$(RUN_CTEST) --test-dir $(RELEASE)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(RUN_CTEST) --test-dir $(SANITIZE)
	$(MAKE) web-test

# The game in a window, on the menu.
play: release
	$(RELEASE)/src/crossroads play

# The long soak, under the address and undefined-behaviour sanitizers (and
# the leak checker): SOAK_HOURS of game time played from the menu at 60
# frames a second with random taps, waits and ads from SOAK_SEED; every scene
# must be reached. (make test plays a short one.)
SOAK_HOURS ?= 10
SOAK_SEED  ?= 1
soak: sanitize
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  $(SANITIZE)/tests/crossroads_soak --hours $(SOAK_HOURS) --seed $(SOAK_SEED) --every-scene

# libFuzzer on the scene loader (with binding and play), sprite files as the
# window rasterises them, the ad settings and the taps file, each for
# FUZZ_SECONDS under libFuzzer's memory limits, JOBS of them at a time (one
# core each).
FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@./scripts/install-deps.sh $(PACKAGES) clang libclang-rt-14-dev
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCROSSROADS_FUZZ=ON -DCROSSROADS_TESTS=OFF -DCROSSROADS_BENCH=OFF
	cmake --build $(FUZZ) -j $(JOBS) --target scene_fuzz ad_settings_fuzz taps_fuzz sprite_fuzz
	./scripts/run-fuzzers.sh $(FUZZ) $(FUZZ_SECONDS) $(JOBS)

# The game for the browser, built by Debian's emscripten into $(WEB): one
# folder that any static web server can serve.
WEB          := build/web
WEB_BUILD    := build/emscripten
WEB_PACKAGES := emscripten binaryen cmake make python3 nlohmann-json3-dev lame librsvg2-bin node-terser
# Debian's emcc finds its JavaScript tools (acorn) only through NODE_PATH.
WEB_ENV      := NODE_PATH=/usr/share/nodejs
SERVE_PORT   ?= 8000
# Only HOST given on make's command line opens it wider (a shell's own HOST
# is the machine's name, not an address to serve on).
SERVE_HOST   := $(if $(filter command line,$(origin HOST)),$(HOST),127.0.0.1)

web-deps:
	@./scripts/install-deps.sh $(WEB_PACKAGES)

$(WEB_BUILD)/CMakeCache.txt: | web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCROSSROADS_WEB_OUT=$(CURDIR)/$(WEB)

# The content is checked before it is published: what check refuses (a
# sprite no browser could draw, a broken scene) never reaches a phone.
web: deps $(RELEASE)/CMakeCache.txt web-deps $(WEB_BUILD)/CMakeCache.txt
	cmake --build $(RELEASE) -j $(JOBS) --target crossroads
	$(RELEASE)/src/crossroads check content
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@./scripts/web-sizes.sh $(WEB)

# HOST=0.0.0.0 opens it to the local network, for a real phone: the
# address to open (and its QR code, with qrencode) is printed.
serve: web
	@python3 scripts/serve.py $(WEB) $(SERVE_HOST) $(SERVE_PORT)

# The web build played in headless Chromium as a phone would play it.
web-test: web
	./scripts/test-web.sh $(WEB)

# What the game costs, in one table (and bench/results.json): the engine's
# benchmarks, heap allocations per steady frame, every route of the story in
# virtual time, and the whole process headless and in the window under Xvfb
# beside a bare SDL2 program of the same minimal level; then the budgets.
# Exits non-zero when a figure is over its budget.
BENCH_RUNS ?= 15
bench: release web
	@./scripts/install-deps.sh xvfb fonts-dejavu-core binutils
	$(RELEASE)/bench/crossroads_measure bench --runs $(BENCH_RUNS) --out bench/results.json

# The same minimal level in the engines a team would otherwise pick (Debian's
# LÖVE, Godot 3 and Ren'Py, installed here when missing: they are large, so
# never part of make test), in the bare SDL2 floor and in Crossroads, each run
# PEER_RUNS times under Xvfb, taking turns; medians and ratios to Crossroads
# (and bench/peers/results.json).
PEERS     := love godot3 renpy
PEER_RUNS ?= 9
bench-peers: release
	@./scripts/install-deps.sh xvfb fonts-dejavu-core $(PEERS)
	$(RELEASE)/bench/crossroads_measure peers --runs $(PEER_RUNS) --out bench/peers/results.json

# The story graph of content/ drawn again for the README (docs/story.dot, and
# docs/story.svg through Graphviz); make test fails while they are not current.
story: release
	@./scripts/install-deps.sh graphviz
	$(RELEASE)/src/crossroads graph -o docs/story.dot
	$(RELEASE)/src/crossroads graph -o docs/story.svg

# The story map's pages (content/scenes/StoryMap.json: its object "map" and
# its script's "pages") drawn again from the story graph of content/; make
# test fails while they are not current.
story-map: release
	$(RELEASE)/src/crossroads graph content --map

# The architecture guide's picture of the layers drawn again from the CMake
# targets (docs/architecture.md and .dot, and .svg through Graphviz); make
# test fails while they are not the build's.
architecture: $(RELEASE)/CMakeCache.txt
	@./scripts/install-deps.sh graphviz
	cmake -S . -B $(RELEASE)
	python3 tools/architecture.py draw $(RELEASE)/rooms.txt docs/architecture.md docs/architecture.dot
	dot -Tsvg docs/architecture.dot -o docs/architecture.svg

# What a player sees of every level of chapters 1 to 6: each answer played in
# the window under a virtual X server of its own, two moments after its tap,
# all on one picture, docs/contact_sheet.png (tools/contact_sheet.py).
contact-sheet: release
	@./scripts/install-deps.sh xvfb
	xvfb-run -a -s "-screen 0 1280x1024x24" python3 tools/contact_sheet.py \
	  $(RELEASE)/src/crossroads content docs/contact_sheet.png

# The C++ in the house style of .clang-format: format rewrites it, format-check
# (run by make test, so by CI) fails on a file that is not.
format:
	@./scripts/install-deps.sh clang-format
	./scripts/format.sh

format-check:
	@./scripts/install-deps.sh clang-format
	./scripts/format.sh --check

clean:
	rm -rf build
