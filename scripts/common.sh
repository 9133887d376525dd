# Steps that test.sh and play.sh share. Sourced with the project's root as the working directory.

say() { printf '\n== %s\n' "$*"; }

install_missing_packages() {
    if ! command -v dpkg-query >/dev/null; then
        say "This is not Debian: install what packages.txt names by hand"
        return
    fi
    local package missing=()
    for package in $(grep -v '^#' packages.txt); do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    local as_root=()
    ((EUID == 0)) || as_root=(sudo)
    "${as_root[@]}" apt-get update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# hold_build_tree PRESET: takes the build tree for this process, waiting while another ./test.sh or ./play.sh holds it.
# Two commands that configure and build one tree at once rebuild each other's objects and read half-written ones;
# one after the other, the second finds what the first built. The lock goes with the process.
hold_build_tree() {
    local lock=build/$1.lock
    mkdir -p build
    exec {tree_lock}>"$lock"
    if ! flock -n "$tree_lock"; then
        say "Waiting for the other command that builds or runs build/$1"
        flock "$tree_lock"
    fi
}

# let_go_of_build_tree: for a process that goes on without building, such as the game in a window.
let_go_of_build_tree() {
    [[ -n ${tree_lock:-} ]] && exec {tree_lock}>&-
    return 0
}

# build PRESET [TARGET...]: every target when none is named. Warnings are errors, as in CI, so that a build here
# fails where CI's would; SOLLERAND_WERROR=OFF in the environment lets a build with warnings go on.
build() {
    local preset=$1 werror=${SOLLERAND_WERROR:-ON}
    shift
    [[ -n ${CI:-} ]] && werror=ON
    [[ -n ${tree_lock:-} ]] || hold_build_tree "$preset"
    say "Building ($preset)"
    cmake --preset "$preset" -DSOLLERAND_WERROR=$werror --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "${@:-all}"
}
