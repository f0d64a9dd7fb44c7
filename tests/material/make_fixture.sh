#!/usr/bin/env bash
# Regenerates data/schemes.json, the reference colour roles our scheme code is
# compared with, from the npm package @material/material-color-utilities.
# Run by hand after changing the palettes; CI only reads the committed file.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=${MCU_VERSION:-0.3.0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/make_fixture.mjs" "$work/"
(cd "$work" && npm install --silent --no-audit --no-fund "@material/material-color-utilities@$version" >/dev/null)
node "$work/make_fixture.mjs" "$version" >"$here/data/schemes.json"
echo "wrote $here/data/schemes.json"
