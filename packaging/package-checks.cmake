# Read by cpack for each package it makes. A Debian package that updates
# itself would replace files dpkg owns: refuse to make one.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_KALENDRA_SELF_UPDATE AND NOT CPACK_KALENDRA_ALLOW_SELF_UPDATE)
  message(FATAL_ERROR "The Debian package must be built with -DKALENDRA_SELF_UPDATE=OFF "
                      "(scripts/build-deb.sh does); this build updates itself.")
endif()
