#!/usr/bin/env bash
# Set-up, build, then run the framework's main job.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
if [ -x build/Source/Framework/Torvik/laneframework ]; then
  exec build/Source/Framework/Torvik/laneframework "$@"
fi
echo "There is no host program to run the framework: the libraries are built in build/."
