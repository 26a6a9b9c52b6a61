# The two commands of the README. Both install what is missing first.
PRESET ?= dev
# What `make play` builds: optimised, with asserts kept and debug info, so that a player's
# crash report names the broken rule and the line (see the preset).
PLAY_PRESET ?= play
JOBS ?= $(shell nproc)
# make fuzz: seconds each harness runs, and its parallel workers.
FUZZ_SECONDS ?= 60
FUZZ_WORKERS ?= 1
# make soak: minutes the random player plays, and its seed.
SOAK_MINUTES ?= 30
SOAK_SEED ?= 1

.PHONY: play play-build test build deps bench bench-smoke asan fuzz fuzz-build release-build clean levels levels-fair goldens soak

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset $(PRESET) >/dev/null
	@cmake --build --preset $(PRESET) -j $(JOBS)

play-build: deps
	@cmake --preset $(PLAY_PRESET) >/dev/null
	@cmake --build --preset $(PLAY_PRESET) -j $(JOBS)

play: play-build
	@./build/$(PLAY_PRESET)/tiedown $(ARGS)

test: build
	@ctest --preset $(PRESET) -j $(JOBS)

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

release-build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

bench: release-build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# Every benchmark once, as briefly as it goes: that each still runs, not what it measures.
bench-smoke: release-build
	@for b in build/release/bench/bench_*; do echo "== $$b"; out=$$($$b --smoke 2>&1) || { echo "$$out"; exit 1; }; done

# libFuzzer harnesses under clang (installed only for this target), each for FUZZ_SECONDS.
fuzz-build:
	@bash scripts/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(FUZZ_WORKERS)

clean:
	@rm -rf build

# The seeded random player, launch after launch on one fresh data folder, for SOAK_MINUTES;
# a fault prints the scripts that replay it.
soak: build
	@./build/$(PRESET)/tiedown play-random --seed $(SOAK_SEED) --minutes $(SOAK_MINUTES)

# Loads every scene and level, checks the level list, and plays every level through every
# assignment of ropes to lockers, then checks the ramp. Slow, so not part of `make test`; an
# optimised build, as the plays are most of the time (the outcomes are the same to the bit as
# the dev build's: the level replay tests play the recorded wins there). LEVEL_JOBS plays at once.
LEVEL_JOBS ?= $(JOBS)
levels: release-build
	@./build/release/tiedown levels check --solve --jobs $(LEVEL_JOBS)

# The same, and every level's outcomes replayed with hand-like drags (a few minutes).
levels-fair: release-build
	@./build/release/tiedown levels check --solve --fair --jobs $(LEVEL_JOBS)

# Rewrites the golden images of tests/goldens after a deliberate change to the look.
goldens: build
	@bash scripts/goldens.sh build/$(PRESET)/tiedown

# The browser build: build/web/ holds the page, ready to serve. The browser's libraries are
# built from Debian's sources once, into build/web-deps/.
WEB_PORT ?= 8080
.PHONY: web serve-web web-test
web:
	@bash scripts/install-deps.sh --web
	@JOBS=$(JOBS) bash scripts/web-deps.sh
	@NODE_PATH=/usr/share/nodejs cmake --preset web >/dev/null
	@NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)
	@bash scripts/web-deployment.sh build/web

# Serves build/web/ to the local network and prints the address to open on a phone.
serve-web: web
	@bash scripts/serve-web.sh build/web $(WEB_PORT)

# Headless Chromium plays the page through the DevTools protocol (web/test/).
web-test: web release-build
	@bash scripts/web-test.sh
