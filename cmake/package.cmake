# The Debian packages (CPack's DEB generator; scripts/package runs it). Each
# package's dependencies are found from its binaries by dpkg-shlibdeps; the
# window's module is a package of its own, which the demonstration only
# recommends, so that SDL and the X and Wayland libraries it pulls in come
# only with the window.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${VIREO_PACKAGE})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QK Vireo demonstration")
set(CPACK_PACKAGE_CONTACT "QK Vireo demonstration team <vireo-demo@example.org>")
# The description's first line is each package's summary.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL demo window tools)
if(NOT TARGET vireo_window)
  set(CPACK_COMPONENTS_ALL demo tools)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/qk-vireo-demo")
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME ${VIREO_PACKAGE})
set(CPACK_DEBIAN_DEMO_PACKAGE_RECOMMENDS "${VIREO_PACKAGE}-window (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEMO_PACKAGE_SUGGESTS "${VIREO_PACKAGE}-tools (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEMO_DESCRIPTION
"self-running sales demonstration of the QK Vireo handheld
The sales demonstration of the QK Vireo, a handheld MS-DOS computer with a
240 by 128 monochrome screen, re-created on a substitute machine: it shows
the handheld's nine applications page by page, with a menu between them, and
runs by itself for as long as it is left alone. It runs in a window (with
the package qk-vireo-demo-window), in a terminal, or headless, and makes a
PCL print-out of every page.

qk-vireo-demo starts it from any folder; qk-vireo-kiosk keeps it running
full screen for a shop counter, a trade show or a museum.")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME ${VIREO_PACKAGE}-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "${VIREO_PACKAGE} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
"window for the QK Vireo demonstration
The SDL2 module that shows the QK Vireo demonstration in a window on an X11
or Wayland desktop, resizable or full screen. The demonstration loads it
only when a window is wanted.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${VIREO_PACKAGE}-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${VIREO_PACKAGE} (= ${PROJECT_VERSION}), python3, imagemagick, fonts-dejavu-core")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
"data toolkit and print preview of the QK Vireo demonstration
vireo-data builds the demonstration's data file from its sources and takes
data files apart, checks them and lists every moment of a section;
vireo-pcl-preview renders a print-out as the laser printer prints it (PNG and
PDF); vireo-contact-sheet shows every page of the demonstration on one
sheet.")

include(CPack)
