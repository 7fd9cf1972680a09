# Sourced by the scripts that start the program or its tests: Mesa keeps the shader
# programs it compiled (the drawing manager's model programs, built at every start-up) in
# a folder outside the clone, kept between runs as the compiler cache is, so that a fresh
# clone or a fresh home folder finds them compiled.
export MESA_SHADER_CACHE_DIR=${MESA_SHADER_CACHE_DIR:-/var/cache/arcade-bike-mesa}
