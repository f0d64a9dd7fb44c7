.pragma library

// The colour of an average's level ("none", "high", "mid", "low").
function color(level, colors) {
    if (level === "high")
        return "#10B981"
    if (level === "mid")
        return colors.primary
    if (level === "low")
        return colors.error
    return colors.outline
}
