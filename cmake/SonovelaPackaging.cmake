# The Debian package of the app: `cmake --build build --target package` (or cpack in the build
# folder) packs what `cmake --install` installs, stripped, from the build tree as it stands.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonovela)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Sonovela developers")
set(CPACK_PACKAGE_CONTACT "Sonovela developers <dev@sonovela.app>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://sonovela.app")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop client for DJ sets heard blind")
set(CPACK_PACKAGE_DESCRIPTION [=[
Sonovela is the desktop client of a service on which DJs' recorded sets are
heard blind: each session plays as an anonymous one, with no title and no
DJ's name, so that only the music counts.

After 20 minutes of listening the session can be rated with 1 to 10 stars,
and the vote reveals its title and the DJ who played it. The listener keeps
lists of discovered, started and pending sessions and sees a TOP 10; DJs see
their own sessions, synchronised from a cloud-drive folder, and form
collectives. The player answers the desktop's media controls (MPRIS).

The app's texts are in Spanish.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The shared libraries come from the binary; what the app loads by name (QML modules, plugins,
# fonts) from the list that ./run installs for the same reason.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
file(STRINGS ${PROJECT_SOURCE_DIR}/tools/debian-packages-runtime.txt sonovela_runtime_packages
     REGEX "^[a-z0-9]")
list(JOIN sonovela_runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Without a keyring the sign-in lasts one run only.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
include(CPack)
