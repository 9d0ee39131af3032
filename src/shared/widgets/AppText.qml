import QtQuick

// The program's text. Names, server messages, errors and toasts come from servers,
// sites and users, so a "<b>" or "<img>" in them must show as typed, never render
// or load anything: plain text is the default here. Use AppText wherever a bare
// Text would go; a text holding the program's own markup sets textFormat itself.
Text {
    textFormat: Text.PlainText
}
