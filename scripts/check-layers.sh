#!/bin/sh
# Fails, naming each include, when a file under src/ includes a file of a
# layer above its own. The layers, lowest first:
#   core/    may include core/
#   editor/  may include core/ and editor/
#   app/     may include core/, editor/ and app/
#   cli/     may include core/, editor/ and cli/
# Includes are "layer/..." paths from src/; tests and benchmarks may include
# any layer. Only app/ uses widgets: the other layers' libraries do not link
# QtWidgets, and an include of <QtWidgets/...> outside app/ fails here too.
cd "$(dirname "$0")/.."
awk '
  BEGIN {
    allowed["core"] = " core "
    allowed["editor"] = " core editor "
    allowed["app"] = " core editor app "
    allowed["cli"] = " core editor cli "
  }
  FNR == 1 {
    split(FILENAME, part, "/")
    layer = part[2]
    if (!(layer in allowed)) {
      print FILENAME ": not in a layer folder (src/core, src/editor, src/app, src/cli)"
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*$/, "", target)
    split(target, tpart, "/")
    if ((layer in allowed) && index(allowed[layer], " " tpart[1] " ") == 0) {
      print FILENAME ":" FNR ": " layer "/ includes " target
      bad = 1
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*<QtWidgets/ {
    if (layer != "app") {
      print FILENAME ":" FNR ": " layer "/ uses widgets"
      bad = 1
    }
  }
  END { exit bad }
' $(git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h') || {
  echo "An include runs from a lower layer into a higher one (see scripts/check-layers.sh)." >&2
  exit 1
}
