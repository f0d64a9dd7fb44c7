# Build-time settings of the application, compiled into one generated header.
# Tests and local builds override them with -D.
# The version is set in ZvVersion.cmake.
set(ZV_RELEASE_CHANNEL "windows" CACHE STRING "Release channel asked for updates")
set(ZV_BACKEND_URL "" CACHE STRING "https URL of the hosted backend project (empty: no backend)")
set(ZV_BACKEND_PUBLISHABLE_KEY "" CACHE STRING "Publishable API key of the hosted backend")
set(ZV_LOGIN_EMAIL_DOMAIN "zelvora.app" CACHE STRING "Domain that turns a username into the login e-mail")
set(ZV_PORTAL_HOST "ois.example.edu.tr" CACHE STRING "Host of the university portal")
set(ZV_EXAM_SERVICE_BASE_URL "https://plan365.example.edu.tr/api" CACHE STRING "Base URL of the exam-timetable service")
set(ZV_CALENDAR_PAGE_URL "https://www.example.edu.tr/tr-TR/akademik-takvim-2026--2027/167276" CACHE STRING "Academic calendar page")
set(ZV_UNIVERSITY_NAME "Örnek Üniversitesi" CACHE STRING "Display name of the university")
set(ZV_UNIVERSITY_SHORT_NAME "Örnek" CACHE STRING "Short display name of the university (before \"Üniversitesi\")")
set(ZV_SCHOLARSHIP_URLS
    "vgm=https://www.vgm.gov.tr tubitak-2209a=https://tubitak.gov.tr/tr/burslar tev-sanat=https://www.tev.org.tr kyk=https://www.gsb.gov.tr ibb=https://www.ibb.istanbul tdv=https://burs.tdv.org tev=https://www.tev.org.tr tog=https://www.tog.org.tr anadolu=https://www.anadoluvakfi.org.tr cydd=https://www.cydd.org.tr others=https://www.vkv.org.tr"
    CACHE STRING "Provider pages of the scholarships catalogue: id=url pairs separated by spaces (the university's own entry uses the calendar page's site)")
set(ZV_DEVELOPER_NAME "Zelvora geliştiricisi" CACHE STRING "Name of the developer (data controller) in the legal texts")
set(ZV_DEVELOPER_CONTACT "iletisim@zelvora.app" CACHE STRING "Contact e-mail address of the developer in the legal texts")

set(ZV_GENERATED_INCLUDE_DIR "${CMAKE_BINARY_DIR}/generated/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_config.h.in"
               "${ZV_GENERATED_INCLUDE_DIR}/zelvora/build_config.h" @ONLY)
