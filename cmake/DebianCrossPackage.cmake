# Read by cpack before it makes the .deb of a cross build: dpkg-shlibdeps
# looks up the programs' libraries for the architecture it is given here.
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
