#!/usr/bin/env bash
# Writes the deployment's settings into the served page folder ($1/deployment.js): what the
# desktop reads from its environment, the ad SDK's key and its TIEDOWN_AD_ settings, taken
# from this environment when the page is built. The folder is the deployment; the repository
# never holds them.
set -euo pipefail
python3 - "$1/deployment.js" <<'PY'
import json, os, sys
settings = {k: v for k, v in os.environ.items() if k.startswith("TIEDOWN_AD_")}
with open(sys.argv[1], "w") as out:
    out.write("// Written by make web from the environment it ran in; served with the page.\n")
    out.write("window.tiedownDeployment = " + json.dumps(settings, sort_keys=True) + ";\n")
PY
