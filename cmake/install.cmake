# Installing: the GNU folders, and the Debian packages made from them by CPack
# (scripts/package). Three packages, so that a headless or terminal install
# pulls in no X, Wayland or SDL library:
#
#   qk-vireo-demo         the program, its data file, the commands qk-vireo-demo
#                         and qk-vireo-kiosk, the menu's entry, the icon, the
#                         manual pages of section 6 and the documentation
#   qk-vireo-demo-window  the window's module, 47demo-window.so (SDL2)
#   qk-vireo-demo-tools   the data toolkit, the print preview, the contact sheet
#
# The programs live in LIBEXECDIR/qk-vireo-demo, each beside what it looks
# for beside itself (47demo its window module, vireo-data and the contact sheet
# 47demo); BINDIR holds the launchers and links to the tools. The version is
# the file VERSION's.
include(GNUInstallDirs)

set(VIREO_PACKAGE qk-vireo-demo)
set(VIREO_LIBEXEC ${CMAKE_INSTALL_LIBEXECDIR}/${VIREO_PACKAGE})
set(VIREO_SHARE ${CMAKE_INSTALL_DATADIR}/${VIREO_PACKAGE})
set(VIREO_DOC ${CMAKE_INSTALL_DATADIR}/doc/${VIREO_PACKAGE})
set(VIREO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(VIREO_STAGE ${CMAKE_BINARY_DIR}/packaging)

# The launchers find the program and its data file from where they are, so
# that an installation moved as a whole (a package unpacked into a folder)
# still works.
file(RELATIVE_PATH VIREO_BIN_TO_LIBEXEC /${CMAKE_INSTALL_BINDIR} /${VIREO_LIBEXEC})
file(RELATIVE_PATH VIREO_BIN_TO_DATA /${CMAKE_INSTALL_BINDIR} /${VIREO_SHARE})
foreach(launcher qk-vireo-demo qk-vireo-kiosk)
  configure_file(${VIREO_PACKAGING}/${launcher}.in ${VIREO_STAGE}/${launcher} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
endforeach()

# Manual pages, compressed as Debian keeps them; the icon at its sizes.
find_program(VIREO_GZIP gzip REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VIREO_MAN_PAGES qk-vireo-demo.6 qk-vireo-kiosk.6 vireo-data.1 vireo-pcl-preview.1
    vireo-contact-sheet.1)
set(VIREO_MAN_OUTPUTS "")
foreach(page ${VIREO_MAN_PAGES})
  # Each page's header names the version (@VIREO_VERSION@).
  configure_file(${VIREO_PACKAGING}/man/${page} ${VIREO_STAGE}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${VIREO_STAGE}/man/${page}.gz
    COMMAND ${VIREO_GZIP} -9nc ${VIREO_STAGE}/man/${page} > ${VIREO_STAGE}/man/${page}.gz
    DEPENDS ${VIREO_STAGE}/man/${page} VERBATIM)
  list(APPEND VIREO_MAN_OUTPUTS ${VIREO_STAGE}/man/${page}.gz)
endforeach()
add_custom_command(OUTPUT ${VIREO_STAGE}/changelog.gz
  COMMAND ${VIREO_GZIP} -9nc ${VIREO_PACKAGING}/changelog > ${VIREO_STAGE}/changelog.gz
  DEPENDS ${VIREO_PACKAGING}/changelog VERBATIM)
set(VIREO_ICON_SIZES 16 24 32 48 64 128 256)
set(VIREO_ICON_OUTPUTS ${VIREO_STAGE}/icons/qk-vireo-demo.svg)
foreach(size ${VIREO_ICON_SIZES})
  list(APPEND VIREO_ICON_OUTPUTS ${VIREO_STAGE}/icons/${size}x${size}.png)
endforeach()
file(GLOB VIREO_ICON_SOURCES ${VIREO_PACKAGING}/icons/* ${CMAKE_SOURCE_DIR}/content/parts/vireo-*.draw)
add_custom_command(OUTPUT ${VIREO_ICON_OUTPUTS}
  COMMAND ${Python3_EXECUTABLE} ${VIREO_PACKAGING}/icons/draw_icon.py ${CMAKE_SOURCE_DIR}/content/parts
          ${VIREO_STAGE}/icons
  DEPENDS ${VIREO_ICON_SOURCES} VERBATIM)
add_custom_target(vireo_install_files ALL
  DEPENDS ${VIREO_MAN_OUTPUTS} ${VIREO_STAGE}/changelog.gz ${VIREO_ICON_OUTPUTS})

# The demonstration.
install(TARGETS 47demo DESTINATION ${VIREO_LIBEXEC} COMPONENT demo)
install(FILES ${VIREO_OUT}/47demo.dat DESTINATION ${VIREO_SHARE} COMPONENT demo)
install(PROGRAMS ${VIREO_STAGE}/qk-vireo-demo ${VIREO_STAGE}/qk-vireo-kiosk
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT demo)
install(FILES ${VIREO_PACKAGING}/qk-vireo-demo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT demo)
# The kiosk's autostart entry, copied into the user's autostart folder by
# qk-vireo-kiosk --enable (never started for every user by itself).
install(FILES ${VIREO_PACKAGING}/qk-vireo-kiosk.desktop DESTINATION ${VIREO_SHARE} COMPONENT demo)
foreach(size ${VIREO_ICON_SIZES})
  install(FILES ${VIREO_STAGE}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME qk-vireo-demo.png COMPONENT demo)
endforeach()
install(FILES ${VIREO_STAGE}/icons/qk-vireo-demo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT demo)
install(FILES ${VIREO_STAGE}/man/qk-vireo-demo.6.gz ${VIREO_STAGE}/man/qk-vireo-kiosk.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT demo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${VIREO_DOC} COMPONENT demo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${VIREO_DOC}/docs COMPONENT demo
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "*.gif")

# The window's module, beside the program.
if(TARGET vireo_window)
  install(TARGETS vireo_window LIBRARY DESTINATION ${VIREO_LIBEXEC} COMPONENT window)
endif()

# The tools, each beside the program, as its own name in BINDIR.
install(TARGETS vireo-data pcl-preview DESTINATION ${VIREO_LIBEXEC} COMPONENT tools)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/contact-sheet/contact-sheet DESTINATION ${VIREO_LIBEXEC}
        COMPONENT tools)
file(MAKE_DIRECTORY ${VIREO_STAGE}/links)
foreach(pair vireo-data:vireo-data pcl-preview:vireo-pcl-preview contact-sheet:vireo-contact-sheet)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 tool)
  list(GET pair 1 name)
  file(CREATE_LINK ${VIREO_BIN_TO_LIBEXEC}/${tool} ${VIREO_STAGE}/links/${name} SYMBOLIC)
  install(FILES ${VIREO_STAGE}/links/${name} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
endforeach()
install(FILES ${VIREO_STAGE}/man/vireo-data.1.gz ${VIREO_STAGE}/man/vireo-pcl-preview.1.gz
        ${VIREO_STAGE}/man/vireo-contact-sheet.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)

# Each package's copyright and changelog, as Debian keeps them.
foreach(component demo window tools)
  if(component STREQUAL demo)
    set(name ${VIREO_PACKAGE})
  else()
    set(name ${VIREO_PACKAGE}-${component})
  endif()
  install(FILES ${VIREO_PACKAGING}/copyright ${VIREO_STAGE}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${component})
endforeach()


# The packages as a user gets them, unpacked and run from an unrelated folder
# (tests/install/package_test.sh); under the sanitizers the plain build's
# packages are the ones that count.
if(NOT VIREO_SANITIZE)
  add_test(NAME install_package COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package_test.sh
           ${CMAKE_BINARY_DIR})
  set_tests_properties(install_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
# The kiosk's loop against programs that end, and the demonstration itself
# (tests/install/kiosk_test.sh); bench/kiosk_restart.sh measures how quickly.
add_test(NAME install_kiosk COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/kiosk_test.sh
         ${CMAKE_BINARY_DIR})
set_tests_properties(install_kiosk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
