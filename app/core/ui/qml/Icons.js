.pragma library

// Our own 24×24 line icons. Each is an SVG path drawn with a 2-unit stroke;
// the filled form fills the same outline.
function gear() {
    // Eight teeth around a ring.
    var p = "", n = 8, ro = 10, ri = 7.6, cx = 12, cy = 12
    for (var i = 0; i < n * 4; ++i) {
        var a = (i / (n * 4)) * Math.PI * 2 - Math.PI / 2
        var r = (Math.floor((i + 1) / 2) % 2 === 0) ? ro : ri
        p += (i === 0 ? "M" : "L") + (cx + r * Math.cos(a)).toFixed(2) + " " + (cy + r * Math.sin(a)).toFixed(2) + " "
    }
    return p + "Z M15 12 A3 3 0 1 1 9 12 A3 3 0 1 1 15 12 Z"
}

var paths = {
    "home": "M3 11 L12 3.5 L21 11 V20.5 H14.5 V14.5 H9.5 V20.5 H3 Z",
    "calendar": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5 M8 14 H10 M14 14 H16 M8 17.5 H10",
    "book": "M12 6.5 C9.5 4.5 6 4.5 3 5.5 V19.5 C6 18.5 9.5 18.5 12 20.5 C14.5 18.5 18 18.5 21 19.5 V5.5 C18 4.5 14.5 4.5 12 6.5 Z M12 6.5 V20.5",
    "assignment": "M6 4.5 H9 A3 2 0 0 1 15 4.5 H18 V21 H6 Z M9 10 H15 M9 13.5 H15 M9 17 H13",
    "chat": "M4 5 H20 V16 H9 L5 20 V16 H4 Z M8 9 H16 M8 12 H13",
    "tools": "M14.5 3.5 A4.5 4.5 0 0 0 10 9 L3.5 15.5 L8.5 20.5 L15 14 A4.5 4.5 0 0 0 20.5 9.5 L17.5 12.5 L14.5 12 L14 9 L17 6 A4.5 4.5 0 0 0 14.5 3.5 Z",
    "settings": gear(),
    "school": "M1.5 9 L12 4 L22.5 9 L12 14 Z M6 11.2 V16 C8 18.5 16 18.5 18 16 V11.2 M22.5 9 V15",
    "login": "M10 4 H19 V20 H10 M3 12 H14 M10.5 8.5 L14 12 L10.5 15.5",
    "person": "M16 8 A4 4 0 1 1 8 8 A4 4 0 1 1 16 8 Z M4 20.5 C4 15.5 20 15.5 20 20.5 Z",
    "lock": "M5 10.5 H19 V21 H5 Z M8 10.5 V7.5 A4 4 0 0 1 16 7.5 V10.5 M12 14.5 V17",
    "error": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 7 V13 M12 16 V17",
    "check": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M7.5 12.5 L10.5 15.5 L16.5 9",
    "shield": "M12 2.5 L20 5.5 V11 C20 16 16.5 19.5 12 21.5 C7.5 19.5 4 16 4 11 V5.5 Z M12 8 V13 M12 15.5 V16.5",
    "play": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M10 8.5 L15.5 12 L10 15.5 Z",
    "clock": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 7 V12 L15.5 14",
    "linkOff": "M9 7 H7 A5 5 0 0 0 7 17 H9 M15 7 H17 A5 5 0 0 1 19.5 16.3 M8 12 H12 M3 3 L21 21",
    "refresh": "M19.5 9 A8 8 0 1 0 20 13 M19.5 4 V9 H14.5",
    "event": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5 M13.5 14 H17 V17.5 H13.5 Z",
    "eventNote": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5 M8 14 H16 M8 17.5 H13",
    "openInNew": "M11 5 H5 V19 H19 V13 M14 4 H20 V10 M20 4 L11 13",
    "flag": "M5 21 V4 M5 4 H18 L15.5 8.5 L18 13 H5",
    "editNote": "M4 6 H14 M4 10 H14 M4 14 H9 M12.5 19.5 L13 16.5 L19 10.5 L21.5 13 L15.5 19 Z",
    "hourglass": "M6 3 H18 M6 21 H18 M7 3 C7 9 12 10 12 12 C12 14 7 15 7 21 M17 3 C17 9 12 10 12 12 C12 14 17 15 17 21",
    "close": "M6 6 L18 18 M18 6 L6 18",
    "back": "M20 12 H5 M11 6 L5 12 L11 18",
    "info": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 11 V17 M12 7.5 V8.5",
    "sparkle": "M12 3 L14 10 L21 12 L14 14 L12 21 L10 14 L3 12 L10 10 Z",
    "forward": "M4 12 H19 M13 6 L19 12 L13 18",
    "chevron": "M9 5.5 L15.5 12 L9 18.5",
    "calculator": "M5.5 3 H18.5 V21 H5.5 Z M8.5 6 H15.5 V9.5 H8.5 Z M8.5 13 H9.5 M12 13 H13 M15 13 H16 M8.5 17 H9.5 M12 17 H13 M15 17 H16",
    "mail": "M3 5.5 H21 V18.5 H3 Z M3 6 L12 13 L21 6",
    "pdf": "M6 3 H14.5 L19 7.5 V21 H6 Z M14 3 V8 H19 M8.5 16.5 V12.5 H10 A1.3 1.3 0 0 1 10 15 H8.5 M12.5 16.5 V12.5 H13.5 A2 2 0 0 1 13.5 16.5 Z M16.5 16.5 V12.5 H18 M16.5 14.5 H17.8",
    "quiz": "M4 6 V20 H18 M8 2.5 H21 V16.5 H8 Z M12.2 7.5 A2.3 2.3 0 1 1 14.5 10 V11.5 M14.5 13.5 V14",
    "robot": "M5 8.5 H19 V19.5 H5 Z M12 8.5 V5 M10.5 4 A1.5 1.5 0 1 0 13.5 4 A1.5 1.5 0 1 0 10.5 4 Z M9 12.5 V13.5 M15 12.5 V13.5 M9.5 16.5 H14.5 M2.5 12 V16 M21.5 12 V16",
    "today": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5 M8 14 H11 V17 H8 Z",
    "event": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5 M8.5 15.5 L11 18 L15.5 13.5",
    "trending": "M3 17.5 L9.5 11 L13.5 15 L21 7.5 M15 7.5 H21 V13.5",
    "unread": "M4 6 H14 M4 6 V16 H9 L5 20 V16 M20 11 V16 H9 M21 5.5 A2.5 2.5 0 1 1 16 5.5 A2.5 2.5 0 1 1 21 5.5 Z",
    "campaign": "M3 10 H7 L15 5 V19 L7 14 H3 Z M7 14 L9 20 H11 L10 14.5 M18 9.5 A3 3 0 0 1 18 14.5",
    "update": "M20 12 A8 8 0 1 1 17.7 6.3 M20 3.5 V8 H15.5 M12 8 V12.5 L15 14.5",
    "bug": "M8 9.5 A4 4 0 0 1 16 9.5 V15 A4 4 0 0 1 8 15 Z M12 11 V19 M8 12.5 H4 M20 12.5 H16 M8.5 7 L6 4.5 M15.5 7 L18 4.5 M8 16.5 L5 19 M16 16.5 L19 19",
    "palette": "M12 3 A9 9 0 1 0 12 21 C13.5 21 13.5 19.5 13 18.5 C12.5 17.5 13 16 14.5 16 H17 A4 4 0 0 0 21 12 C21 7 17 3 12 3 Z M8 10 H8.5 M11.5 7 H12 M15.5 9 H16",
    "motion": "M10 5 A7 7 0 1 1 10 19 A7 7 0 1 1 10 5 Z M4 8.5 A7.5 7.5 0 0 0 4 15.5 M2 6 A10 10 0 0 0 2 18",
    "tune": "M3 6 H13 M17 6 H21 M13 3.5 V8.5 M3 12 H7 M11 12 H21 M7 9.5 V14.5 M3 18 H15 M19 18 H21 M15 15.5 V20.5",
    "textsize": "M3 19 L8 6 L13 19 M5 14.5 H11 M14 19 L17.5 10.5 L21 19 M15.3 16 H19.7",
    "animation": "M15 3 A6 6 0 1 1 15 15 A6 6 0 1 1 15 3 Z M9 6.5 A6 6 0 0 0 9 17.5 M5.5 9 A6 6 0 0 0 9 21",
    "support": "M4 14 V11 A8 8 0 0 1 20 11 V14 M4 13 H7 V18 H4 Z M17 13 H20 V18 H17 Z M20 18 C20 20 18 21 14 21 H12",
    "privacy": "M12 2.5 L20 5.5 V11 C20 16 16.5 19.5 12 21.5 C7.5 19.5 4 16 4 11 V5.5 Z M12 10.5 V15.5 M12 7.5 V8",
    "admin": "M12 2.5 L20 5.5 V11 C20 16 16.5 19.5 12 21.5 C7.5 19.5 4 16 4 11 V5.5 Z M14.5 11 A2.5 2.5 0 1 1 9.5 11 A2.5 2.5 0 1 1 14.5 11 Z M12 8.5 V7.5 M12 14.5 V13.5 M9.5 11 H8.5 M15.5 11 H14.5",
    // Portal: connect dialog, inbox and messages.
    "badge": "M3 6 H21 V19 H3 Z M6 10 H11 V15 H6 Z M14 10 H18 M14 13 H18 M14 16 H17",
    "textField": "M5 6 V4.5 H19 V6 M12 4.5 V19.5 M9 19.5 H15",
    "sync": "M19.5 9 A8 8 0 0 0 5 8 M4.5 15 A8 8 0 0 0 19 16 M19.5 4 V9 H14.5 M4.5 20 V15 H9.5",
    "inbox": "M3 13 L6 4.5 H18 L21 13 V19.5 H3 Z M3 13 H8 L9.5 16 H14.5 L16 13 H21",
    "search": "M17 10.5 A6.5 6.5 0 1 1 4 10.5 A6.5 6.5 0 1 1 17 10.5 Z M15.3 15.3 L21 21",
    "priority": "M12 3 V15 M12 19 V20.5 M21 12 A9 9 0 0 1 3 12",
    "attachment": "M16.5 6.5 V16 A4.5 4.5 0 0 1 7.5 16 V5.5 A3 3 0 0 1 13.5 5.5 V15.5 A1.5 1.5 0 0 1 10.5 15.5 V7",
    "download": "M12 3.5 V15 M7 10.5 L12 15.5 L17 10.5 M4.5 20 H19.5",
    // Courses, GPA, scholarships and the PDF viewer.
    "add": "M12 5 V19 M5 12 H19",
    "remove": "M5 12 H19",
    "chevronRight": "M9 5 L16 12 L9 19",
    "upload": "M12 16 V4 M7 9 L12 4 L17 9 M4 15 V20 H20 V15",
    "pdf": "M6 3 H14 L19 8 V21 H6 Z M14 3 V8 H19 M9 13 H16 M9 16.5 H14",
    "delete": "M4 7 H20 M9 7 V4.5 H15 V7 M6.5 7 L7.5 20.5 H16.5 L17.5 7 M10 11 V17 M14 11 V17",
    "moreVert": "M12 5 V5.5 M12 12 V12.5 M12 19 V19.5",
    "arrowUp": "M12 20 V5 M6 11 L12 5 L18 11",
    "arrowDown": "M12 4 V19 M6 13 L12 19 L18 13",
    "zoomIn": "M17 10.5 A6.5 6.5 0 1 1 4 10.5 A6.5 6.5 0 1 1 17 10.5 Z M15.5 15.5 L21 21 M10.5 7.5 V13.5 M7.5 10.5 H13.5",
    "zoomOut": "M17 10.5 A6.5 6.5 0 1 1 4 10.5 A6.5 6.5 0 1 1 17 10.5 Z M15.5 15.5 L21 21 M7.5 10.5 H13.5",
    "megaphone": "M3 10 V14 H6 L15 19 V5 L6 10 Z M18 9 A4 4 0 0 1 18 15 M7 14.5 L8.5 20 H11 L10 15.5",
    "checklist": "M4 6 L5.5 7.5 L8 5 M4 12 L5.5 13.5 L8 11 M4 18 L5.5 19.5 L8 17 M11 6.5 H20 M11 12.5 H20 M11 18.5 H20",
    "bank": "M3 9.5 L12 4 L21 9.5 Z M5 10 V18 M9.5 10 V18 M14.5 10 V18 M19 10 V18 M3 20.5 H21",
    "folder": "M3 5.5 H10 L12 8 H21 V19.5 H3 Z",
    "route": "M6 19 A2 2 0 1 1 6 15 A2 2 0 1 1 6 19 Z M18 9 A2 2 0 1 1 18 5 A2 2 0 1 1 18 9 Z M8 17 H15 A3 3 0 0 0 15 11 H9 A3 3 0 0 1 9 5 H16",
    "lightbulb": "M9 18 H15 M10 21 H14 M12 3 A6 6 0 0 0 8.5 13.8 V16 H15.5 V13.8 A6 6 0 0 0 12 3 Z"
}

function path(name) {
    return paths[name] !== undefined ? paths[name] : paths["info"]
}
