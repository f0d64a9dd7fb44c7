# Build-time settings of the application, compiled into one generated header.
# Tests and local builds override them with -D.
set(ZV_APP_VERSION "1.0.10" CACHE STRING "Application version text")
set(ZV_RELEASE_CHANNEL "windows" CACHE STRING "Release channel asked for updates")
set(ZV_BACKEND_URL "" CACHE STRING "https URL of the hosted backend project (empty: no backend)")
set(ZV_BACKEND_PUBLISHABLE_KEY "" CACHE STRING "Publishable API key of the hosted backend")
set(ZV_LOGIN_EMAIL_DOMAIN "zelvora.app" CACHE STRING "Domain that turns a username into the login e-mail")
set(ZV_PORTAL_HOST "ois.example.edu.tr" CACHE STRING "Host of the university portal")
set(ZV_EXAM_SERVICE_BASE_URL "https://plan365.example.edu.tr/api" CACHE STRING "Base URL of the exam-timetable service")
set(ZV_CALENDAR_PAGE_URL "https://www.example.edu.tr/tr-TR/akademik-takvim-2026--2027/167276" CACHE STRING "Academic calendar page")
set(ZV_UNIVERSITY_NAME "Örnek Üniversitesi" CACHE STRING "Display name of the university")
set(ZV_DEVELOPER_NAME "Zelvora geliştiricisi" CACHE STRING "Name of the developer (data controller) in the legal texts")
set(ZV_DEVELOPER_CONTACT "iletisim@zelvora.app" CACHE STRING "Contact e-mail address of the developer in the legal texts")

set(ZV_GENERATED_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_config.h.in"
               "${ZV_GENERATED_INCLUDE_DIR}/zelvora/build_config.h" @ONLY)
