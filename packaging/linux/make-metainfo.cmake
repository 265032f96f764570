# Writes the AppStream metainfo file. Run with cmake -P and:
#   TEMPLATE, OUTPUT, KALENDRA_BUNDLE_ID, KALENDRA_VERSION, KALENDRA_BUILD,
#   KALENDRA_RELEASE_DATE (yyyy-mm-dd), and optionally KALENDRA_SITE (the
#   homepage) and KALENDRA_SCREENSHOTS_URL (where the pictures of docs/screenshots
#   are published; AppStream takes screenshots as web addresses only).
set(KALENDRA_METAINFO_URL "")
if(KALENDRA_SITE)
  set(KALENDRA_METAINFO_URL "  <url type=\"homepage\">${KALENDRA_SITE}</url>\n")
endif()
set(KALENDRA_METAINFO_SCREENSHOTS "")
if(KALENDRA_SCREENSHOTS_URL)
  set(base "${KALENDRA_SCREENSHOTS_URL}")
  if(NOT base MATCHES "/$")
    string(APPEND base "/")
  endif()
  set(KALENDRA_METAINFO_SCREENSHOTS
      "  <screenshots>\n"
      "    <screenshot type=\"default\">\n"
      "      <caption>A wallpaper drawn for the day</caption>\n"
      "      <image>${base}wallpaper-annunciation.jpg</image>\n"
      "    </screenshot>\n"
      "    <screenshot>\n"
      "      <caption>The tray menu</caption>\n"
      "      <image>${base}tray-menu.png</image>\n"
      "    </screenshot>\n"
      "    <screenshot>\n"
      "      <caption>The settings</caption>\n"
      "      <image>${base}settings-window.png</image>\n"
      "    </screenshot>\n"
      "  </screenshots>\n")
  string(JOIN "" KALENDRA_METAINFO_SCREENSHOTS ${KALENDRA_METAINFO_SCREENSHOTS})
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
