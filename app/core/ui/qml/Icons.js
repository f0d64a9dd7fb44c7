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
    // Messaging.
    "forum": "M3 4 H15 V12 H8 L4.5 15 V12 H3 Z M18 8 H21 V17 H19.5 V20 L16 17 H9 V15",
    "cloudOff": "M7 18.5 H17.5 A3.5 3.5 0 0 0 18.5 11.6 A6 6 0 0 0 8.2 8.3 A4.6 4.6 0 0 0 7 18.5 Z M3 3 L21 21",
    "edit": "M4 20 L4.8 16 L15.5 5.3 L18.7 8.5 L8 19.2 Z M13.3 7.5 L16.5 10.7",
    "send": "M3 20.5 L21.5 12 L3 3.5 L5.5 12 Z M5.5 12 H12",
    "search": "M16.5 10.5 A6 6 0 1 1 4.5 10.5 A6 6 0 1 1 16.5 10.5 Z M15 15 L20.5 20.5",
    "history": "M4 12 A8 8 0 1 0 6.4 6.3 M3.5 3.5 V7.5 H7.5 M12 8 V12 L15 14"
}

function path(name) {
    return paths[name] !== undefined ? paths[name] : paths["info"]
}
