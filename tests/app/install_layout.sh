#!/usr/bin/env bash
# cmake --install lays out the program, its assets, a desktop entry that runs it, an icon, a
# manual page and the licence, and the installed program plays from any working folder on the
# installed assets (not the build's).
#   install_layout.sh BUILD_DIR
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$1" --prefix "$tmp/usr" >/dev/null
for f in games/basedefence share/basedefence/assets/scenes/Level1.json share/applications/basedefence.desktop \
         share/icons/hicolor/128x128/apps/basedefence.png share/man/man6/basedefence.6.gz \
         share/doc/basedefence/copyright share/doc/basedefence/changelog.gz; do
  [ -e "$tmp/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -qx "Exec=$tmp/usr/games/basedefence" "$tmp/usr/share/applications/basedefence.desktop" || { echo "desktop entry runs something else"; exit 1; }
zcat "$tmp/usr/share/man/man6/basedefence.6.gz" | grep -c headless >/dev/null || { echo "the manual page lacks the options"; exit 1; }
grep -q '^License: Expat' "$tmp/usr/share/doc/basedefence/copyright" || { echo "the copyright file lacks the licence"; exit 1; }
cd /
"$tmp/usr/games/basedefence" --headless --seconds 1 --quiet
# Without the installed stock level it must fail, naming the installed file: it read that copy.
rm "$tmp/usr/share/basedefence/assets/scenes/Level1.json"
if out=$("$tmp/usr/games/basedefence" --headless --seconds 1 --quiet 2>&1); then
  echo "played without its installed stock level: it reads assets from elsewhere"
  exit 1
fi
case $out in
  *"$tmp/usr/share/basedefence/assets"*) echo "installed layout ok" ;;
  *) echo "unexpected failure: $out"; exit 1 ;;
esac
