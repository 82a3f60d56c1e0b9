# Sourced by the build scripts after they set `here` (the checkout): the cache
# folder outside the tree, and the ccache in it, with paths relative to the
# checkout so that every clone shares one cache.
cache="${VANTREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel-build}"
export CCACHE_DIR="${CCACHE_DIR:-$cache/ccache}"
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1
# Three builds share it (this one, the Windows cross-build and the fuzz
# targets): a smaller cache would push one out while another builds.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-12G}"
