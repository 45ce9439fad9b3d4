#!/usr/bin/env bash
# Fails when a file includes a layer above its own. The layers point inward only:
# chess <- app/domain <- app/infrastructure <- app/application <- app/presentation; the engine
# stands on the rules library alone, and the rules library and the domain use no Qt.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

status=0
# check <folder> <pattern of forbidden includes> <what it is>
check() {
    local folder=$1 pattern=$2 what=$3
    [ -d "$folder" ] || { echo "check-layers: no folder $folder" >&2; status=1; return; }
    local hits
    hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$folder")
    if [ -n "$hits" ]; then
        echo "$folder must not include $what:"
        echo "$hits"
        status=1
    fi
}

qt='Q[A-Za-z]+[>"/]|Qt[A-Za-z]+/'
check chess "domain/|infrastructure/|application/|presentation/|engine/|$qt" "the app, the engine or Qt"
check engine "domain/|infrastructure/|application/|presentation/|$qt" "the app or Qt"
check app/domain "infrastructure/|application/|presentation/|$qt" "a layer above it or Qt"
check app/infrastructure "application/|presentation/" "the application or presentation layer"
check app/application "presentation/" "the presentation layer"

[ $status -eq 0 ] && echo "check-layers: every include points inward"
exit $status
