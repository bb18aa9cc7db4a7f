# Read by cpack before it packs: dpkg-shlibdeps computes the dependencies of a cross-built
# program against the libraries of the package's architecture, not this machine's.
if(CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
  set(ENV{DEB_HOST_ARCH} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
endif()
