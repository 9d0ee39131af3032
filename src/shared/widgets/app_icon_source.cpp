/*
 * Turns an icon name and a colour into a data URL that holds a small SVG picture. A fixed table
 * maps names to the path data of their shapes, and every public call starts with a lookup in it.
 * To build a picture, the code goes through the table first, then the cache, and only then formats
 * and encodes, so a name outside the table never reaches the cache. The table is shared by the
 * whole process and stays constant once built. The cache belongs to one object and is changed
 * without a lock, so calls that build pictures must not overlap across threads.
 */
#include "shared/widgets/app_icon_source.h"

namespace noxa {

namespace {

// Hands out the one table by const reference. As a function-local static it is built on the first
// call, so the start-up order of other static objects does not matter, and the language guarantees
// a single build even when several threads make the first call together. Callers cannot insert or
// remove through the const reference, so an iterator taken from one call is still good after the
// next call.
const QHash<QString, QString> &paths() {
    // Shapes must fit a 24 by 24 grid, because source() writes that viewBox for each of them.
    // Paths are filled, not stroked, so a line has to be given as an outline: "minimize", M5
    // 11h14v2H5z, runs from (5,11) to (19,11), (19,13) and (5,13), a bar 14 wide and 2 high.
    // Capital letters take absolute coordinates, small ones offsets. A hole, like the screen of
    // "desktop", must run against the direction of the outline around it, since no fill-rule is
    // set and SVG then goes by winding. A name listed twice keeps its last path.
    static const QHash<QString, QString> table{
        {QStringLiteral("desktop"), QStringLiteral("M21 2H3c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h7v2H8v2h8v-2h-2v-2h7c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm0 14H3V4h18v12z")},
        {QStringLiteral("keyboard"), QStringLiteral("M20 5H4c-1.1 0-1.99.9-1.99 2L2 17c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V7c0-1.1-.9-2-2-2zm0 12H4V7h16v10zm-9-9h2v2h-2zm0 3h2v2h-2zM8 8h2v2H8zm0 3h2v2H8zm-3 0h2v2H5zm0-3h2v2H5zm3 6h8v2H8zm6-3h2v2h-2zm0-3h2v2h-2zm3 3h2v2h-2zm0-3h2v2h-2z")},
        {QStringLiteral("danmaku"), QStringLiteral("M20 2H4c-1.1 0-1.99.9-1.99 2L2 22l4-4h14c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zM6 9h12v2H6V9zm8 5H6v-2h8v2zm4-6H6V6h12v2z")},
        {QStringLiteral("photo_camera"), QStringLiteral("M12 15.2c1.77 0 3.2-1.43 3.2-3.2S13.77 8.8 12 8.8 8.8 10.23 8.8 12s1.43 3.2 3.2 3.2zM9 2L7.17 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2h-3.17L15 2H9z")},
        {QStringLiteral("cleaning"), QStringLiteral("M16 11h-1V3c0-1.1-.9-2-2-2h-2c-1.1 0-2 .9-2 2v8H8c-2.76 0-5 2.24-5 5v7h18v-7c0-2.76-2.24-5-5-5zm3 10h-2v-3c0-.55-.45-1-1-1s-1 .45-1 1v3h-2v-3c0-.55-.45-1-1-1s-1 .45-1 1v3H9v-3c0-.55-.45-1-1-1s-1 .45-1 1v3H5v-5c0-1.65 1.35-3 3-3h8c1.65 0 3 1.35 3 3v5z")},
        {QStringLiteral("description"), QStringLiteral("M14 2H6c-1.1 0-1.99.9-1.99 2L4 20c0 1.1.89 2 1.99 2H18c1.1 0 2-.9 2-2V8l-6-6zm2 16H8v-2h8v2zm0-4H8v-2h8v2zm-3-5V3.5L18.5 9H13z")},
        {QStringLiteral("drag_handle"), QStringLiteral("M20 9H4v2h16V9zM4 15h16v-2H4v2z")},
        {QStringLiteral("block"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zM4 12c0-4.42 3.58-8 8-8 1.85 0 3.55.63 4.9 1.69L5.69 16.9C4.63 15.55 4 13.85 4 12zm8 8c-1.85 0-3.55-.63-4.9-1.69L18.31 7.1C19.37 8.45 20 10.15 20 12c0 4.42-3.58 8-8 8z")},
        {QStringLiteral("restore"), QStringLiteral("M13 3c-4.97 0-9 4.03-9 9H1l3.89 3.89.07.14L9 12H6c0-3.87 3.13-7 7-7s7 3.13 7 7-3.13 7-7 7c-1.93 0-3.68-.79-4.94-2.06l-1.42 1.42C8.27 19.99 10.51 21 13 21c4.97 0 9-4.03 9-9s-4.03-9-9-9z")},
        {QStringLiteral("dns"), QStringLiteral("M20 13H4c-.55 0-1 .45-1 1v6c0 .55.45 1 1 1h16c.55 0 1-.45 1-1v-6c0-.55-.45-1-1-1zM7 19c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zM20 3H4c-.55 0-1 .45-1 1v6c0 .55.45 1 1 1h16c.55 0 1-.45 1-1V4c0-.55-.45-1-1-1zM7 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2z")},
        {QStringLiteral("person"), QStringLiteral("M12 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm0 2c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z")},
        {QStringLiteral("person_add"), QStringLiteral("M15 12c2.21 0 4-1.79 4-4s-1.79-4-4-4-4 1.79-4 4 1.79 4 4 4zm-9-2V7H4v3H1v2h3v3h2v-3h3v-2H6zm9 4c-2.67 0-8 1.34-8 4v2h16v-2c0-2.66-5.33-4-8-4z")},
        {QStringLiteral("lock"), QStringLiteral("M18 8h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V10c0-1.1-.9-2-2-2zm-6 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zm3.1-9H8.9V6c0-1.71 1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2z")},
        {QStringLiteral("lock_open"), QStringLiteral("M12 17c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm6-9h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6h1.9c0-1.71 1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V10c0-1.1-.9-2-2-2zm0 12H6V10h12v10z")},
        {QStringLiteral("check_circle"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm-2 15l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z")},
        {QStringLiteral("check"), QStringLiteral("M9 16.17L4.83 12l-1.42 1.41L9 19 21 7l-1.41-1.41z")},
        {QStringLiteral("list"), QStringLiteral("M3 13h2v-2H3v2zm0 4h2v-2H3v2zm0-8h2V7H3v2zm4 4h14v-2H7v2zm0 4h14v-2H7v2zM7 7v2h14V7H7z")},
        {QStringLiteral("arrow_back"), QStringLiteral("M20 11H7.83l5.59-5.59L12 4l-8 8 8 8 1.41-1.41L7.83 13H20v-2z")},
        {QStringLiteral("swap_horiz"), QStringLiteral("M6.99 11L3 15l3.99 4v-3H14v-2H6.99v-3zM21 9l-3.99-4v3H10v2h7.01v3L21 9z")},
        {QStringLiteral("close"), QStringLiteral("M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z")},
        {QStringLiteral("arrow_drop_down"), QStringLiteral("M7 10l5 5 5-5z")},
        {QStringLiteral("error_outline"), QStringLiteral("M11 15h2v2h-2zm0-8h2v6h-2zm.99-5C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2zM12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8z")},
        {QStringLiteral("error"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm1 15h-2v-2h2v2zm0-4h-2V7h2v6z")},
        {QStringLiteral("warning"), QStringLiteral("M1 21h22L12 2 1 21zm12-3h-2v-2h2v2zm0-4h-2v-4h2v4z")},
        {QStringLiteral("info"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm1 15h-2v-6h2v6zm0-8h-2V7h2v2z")},
        {QStringLiteral("edit"), QStringLiteral("M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 0-1.41l-2.34-2.34c-.39-.39-1.02-.39-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z")},
        {QStringLiteral("delete"), QStringLiteral("M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z")},
        {QStringLiteral("play_arrow"), QStringLiteral("M8 5v14l11-7z")},
        {QStringLiteral("add"), QStringLiteral("M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z")},
        {QStringLiteral("visibility"), QStringLiteral("M12 4.5C7 4.5 2.73 7.61 1 12c1.73 4.39 6 7.5 11 7.5s9.27-3.11 11-7.5c-1.73-4.39-6-7.5-11-7.5zM12 17c-2.76 0-5-2.24-5-5s2.24-5 5-5 5 2.24 5 5-2.24 5-5 5zm0-8c-1.66 0-3 1.34-3 3s1.34 3 3 3 3-1.34 3-3-1.34-3-3-3z")},
        {QStringLiteral("visibility_off"), QStringLiteral("M12 7c2.76 0 5 2.24 5 5 0 .65-.13 1.26-.36 1.83l2.92 2.92c1.51-1.26 2.7-2.89 3.43-4.75-1.73-4.39-6-7.5-11-7.5-1.4 0-2.74.25-3.98.7l2.16 2.16C10.74 7.13 11.35 7 12 7zM2 4.27l2.28 2.28.46.46C3.08 8.3 1.78 10.02 1 12c1.73 4.39 6 7.5 11 7.5 1.55 0 3.03-.3 4.38-.84l.42.42L19.73 22 21 20.73 3.27 3 2 4.27zM7.53 9.8l1.55 1.55c-.05.21-.08.43-.08.65 0 1.66 1.34 3 3 3 .22 0 .44-.03.65-.08l1.55 1.55c-.67.33-1.41.53-2.2.53-2.76 0-5-2.24-5-5 0-.79.2-1.53.53-2.2zm4.31-.78l3.15 3.15.02-.16c0-1.66-1.34-3-3-3l-.17.01z")},
        {QStringLiteral("home"), QStringLiteral("M10 20v-6h4v6h5v-8h3L12 3 2 12h3v8z")},
        {QStringLiteral("search"), QStringLiteral("M15.5 14h-.79l-.28-.27C15.41 12.59 16 11.11 16 9.5 16 5.91 13.09 3 9.5 3S3 5.91 3 9.5 5.91 16 9.5 16c1.61 0 3.09-.59 4.23-1.57l.27.28v.79l5 4.99L20.49 19l-4.99-5zm-6 0C7.01 14 5 11.99 5 9.5S7.01 5 9.5 5 14 7.01 14 9.5 11.99 14 9.5 14z")},
        {QStringLiteral("menu"), QStringLiteral("M3 18h18v-2H3v2zm0-5h18v-2H3v2zm0-7v2h18V6H3z")},
        {QStringLiteral("menu_open"), QStringLiteral("M3 18h13v-2H3v2zm0-5h10v-2H3v2zm0-7v2h13V6H3zm18 9.59L17.42 12 21 8.41 19.59 7l-5 5 5 5L21 15.59z")},
        {QStringLiteral("settings"), QStringLiteral("M19.14 12.94c.04-.3.06-.61.06-.94 0-.32-.02-.64-.07-.94l2.03-1.58c.18-.14.23-.41.12-.61l-1.92-3.32c-.12-.22-.37-.29-.59-.22l-2.39.96c-.5-.38-1.03-.7-1.62-.94l-.36-2.54c-.04-.24-.24-.41-.48-.41h-3.84c-.24 0-.43.17-.47.41l-.36 2.54c-.59.24-1.13.57-1.62.94l-2.39-.96c-.22-.08-.47 0-.59.22L2.74 8.87c-.12.21-.08.47.12.61l2.03 1.58c-.05.3-.09.63-.09.94s.02.64.07.94l-2.03 1.58c-.18.14-.23.41-.12.61l1.92 3.32c.12.22.37.29.59.22l2.39-.96c.5.38 1.03.7 1.62.94l.36 2.54c.05.24.24.41.48.41h3.84c.24 0 .44-.17.47-.41l.36-2.54c.59-.24 1.13-.56 1.62-.94l2.39.96c.22.08.47 0 .59-.22l1.92-3.32c.12-.22.07-.47-.12-.61l-2.01-1.58zM12 15.6c-1.98 0-3.6-1.62-3.6-3.6s1.62-3.6 3.6-3.6 3.6 1.62 3.6 3.6-1.62 3.6-3.6 3.6z")},
        {QStringLiteral("fullscreen"), QStringLiteral("M7 14H5v5h5v-2H7v-3zm-2-4h2V7h3V5H5v5zm12 7h-3v2h5v-5h-2v3zM14 5v2h3v3h2V5h-5z")},
        {QStringLiteral("fullscreen_exit"), QStringLiteral("M5 16h3v3h2v-5H5v2zm3-8H5v2h5V5H8v3zm6 11h2v-3h3v-2h-5v5zm2-11V5h-2v5h5V8h-3z")},
        {QStringLiteral("favorite"), QStringLiteral("M12 21.35l-1.45-1.32C5.4 15.36 2 12.28 2 8.5 2 5.42 4.42 3 7.5 3c1.74 0 3.41.81 4.5 2.09C13.09 3.81 14.76 3 16.5 3 19.58 3 22 5.42 22 8.5c0 3.78-3.4 6.86-8.55 11.54L12 21.35z")},
        {QStringLiteral("favorite_border"), QStringLiteral("M16.5 3c-1.74 0-3.41.81-4.5 2.09C10.91 3.81 9.24 3 7.5 3 4.42 3 2 5.42 2 8.5c0 3.78 3.4 6.86 8.55 11.54L12 21.35l1.45-1.32C18.6 15.36 22 12.28 22 8.5 22 5.42 19.58 3 16.5 3zm-4.4 15.55l-.1.1-.1-.1C7.14 14.24 4 11.39 4 8.5 4 6.5 5.5 5 7.5 5c1.54 0 3.04.99 3.57 2.36h1.87C13.46 5.99 14.96 5 16.5 5c2 0 3.5 1.5 3.5 3.5 0 2.89-3.14 5.74-7.9 10.05z")},
        {QStringLiteral("check_circle_outline"), QStringLiteral("M16.59 7.58L10 14.17l-3.59-3.58L5 12l5 5 8-8zM12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8z")},
        {QStringLiteral("more_vert"), QStringLiteral("M12 8c1.1 0 2-.9 2-2s-.9-2-2-2-2 .9-2 2 .9 2 2 2zm0 2c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2zm0 6c-1.1 0-2 .9-2 2s.9 2 2 2 2-.9 2-2-.9-2-2-2z")},
        {QStringLiteral("chevron_left"), QStringLiteral("M15.41 7.41L14 6l-6 6 6 6 1.41-1.41L10.83 12z")},
        {QStringLiteral("chevron_right"), QStringLiteral("M10 6L8.59 7.41 13.17 12l-4.58 4.59L10 18l6-6z")},
        {QStringLiteral("expand_more"), QStringLiteral("M16.59 8.59L12 13.17 7.41 8.59 6 10l6 6 6-6z")},
        {QStringLiteral("arrow_right"), QStringLiteral("M10 17l5-5-5-5v10z")},
        {QStringLiteral("cake"), QStringLiteral("M12 6c1.11 0 2-.9 2-2 0-.38-.1-.73-.29-1.03L12 0l-1.71 2.97c-.19.3-.29.65-.29 1.03 0 1.1.9 2 2 2zm4.6 9.99l-1.07-1.07-1.08 1.07c-1.3 1.3-3.58 1.31-4.89 0l-1.07-1.07-1.09 1.07C6.75 16.64 5.88 17 4.96 17c-.73 0-1.4-.23-1.96-.61V21c0 .55.45 1 1 1h16c.55 0 1-.45 1-1v-4.61c-.56.38-1.23.61-1.96.61-.92 0-1.79-.36-2.44-1.01zM18 9h-5V7h-2v2H6c-1.66 0-3 1.34-3 3v1.54c0 1.08.88 1.96 1.96 1.96.52 0 1.02-.2 1.38-.57l2.14-2.13 2.13 2.13c.74.74 2.03.74 2.77 0l2.14-2.13 2.13 2.13c.37.37.86.57 1.38.57 1.08 0 1.96-.88 1.96-1.96V12C21 10.34 19.66 9 18 9z")},
        {QStringLiteral("place"), QStringLiteral("M12 2C8.13 2 5 5.13 5 9c0 5.25 7 13 7 13s7-7.75 7-13c0-3.87-3.13-7-7-7zm0 9.5c-1.38 0-2.5-1.12-2.5-2.5s1.12-2.5 2.5-2.5 2.5 1.12 2.5 2.5-1.12 2.5-2.5 2.5z")},
        {QStringLiteral("schedule"), QStringLiteral("M11.99 2C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2zM12 20c-4.42 0-8-3.58-8-8s3.58-8 8-8 8 3.58 8 8-3.58 8-8 8zm.5-13H11v6l5.25 3.15.75-1.23-4.5-2.67z")},
        {QStringLiteral("star"), QStringLiteral("M12 17.27L18.18 21l-1.64-7.03L22 9.24l-7.19-.61L12 2 9.19 8.63 2 9.24l5.46 4.73L5.82 21z")},
        {QStringLiteral("logout"), QStringLiteral("M17 7l-1.41 1.41L18.17 11H8v2h10.17l-2.58 2.58L17 17l5-5zM4 5h8V3H4c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h8v-2H4V5z")},
        {QStringLiteral("power"), QStringLiteral("M13 3h-2v10h2V3zm4.83 2.17l-1.42 1.42C17.99 7.86 19 9.81 19 12c0 3.87-3.13 7-7 7s-7-3.13-7-7c0-2.19 1.01-4.14 2.58-5.42L6.17 5.17C4.23 6.82 3 9.26 3 12c0 4.97 4.03 9 9 9s9-4.03 9-9c0-2.74-1.23-5.18-3.17-6.83z")},
        {QStringLiteral("movie"), QStringLiteral("M18 4l2 4h-3l-2-4h-2l2 4h-3l-2-4H8l2 4H7L5 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V4h-4z")},
        {QStringLiteral("tv"), QStringLiteral("M21 3H3c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 5c0-1.1-.9-2-2-2zm0 14H3V5h18v12z")},
        {QStringLiteral("music_note"), QStringLiteral("M12 3v10.55c-.59-.34-1.27-.55-2-.55-2.21 0-4 1.79-4 4s1.79 4 4 4 4-1.79 4-4V7h4V3h-6z")},
        {QStringLiteral("book"), QStringLiteral("M18 2H6c-1.1 0-2 .9-2 2v16c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zM6 4h5v8l-2.5-1.5L6 12V4z")},
        {QStringLiteral("photo"), QStringLiteral("M21 19V5c0-1.1-.9-2-2-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2zM8.5 13.5l2.5 3.01L14.5 12l4.5 6H5l3.5-4.5z")},
        {QStringLiteral("games"), QStringLiteral("M15 7.5V2H9v5.5l3 3 3-3zM7.5 9H2v6h5.5l3-3-3-3zM9 16.5V22h6v-5.5l-3-3-3 3zM16.5 9l-3 3 3 3H22V9h-5.5z")},
        {QStringLiteral("playlist_play"), QStringLiteral("M19 9H2v2h17V9zm0-4H2v2h17V5zM2 15h13v-2H2v2zm15-2v6l5-3-5-3z")},
        {QStringLiteral("collections_bookmark"), QStringLiteral("M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm16-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm0 10l-2.5-1.5L15 12V4h5v8z")},
        {QStringLiteral("folder"), QStringLiteral("M10 4H4c-1.1 0-1.99.9-1.99 2L2 18c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V8c0-1.1-.9-2-2-2h-8l-2-2z")},
        {QStringLiteral("video_library"), QStringLiteral("M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm16-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-8 12.5v-9l6 4.5-6 4.5z")},
        {QStringLiteral("broken_image"), QStringLiteral("M21 5v6.59l-3-3.01-4 4.01-4-4-4 4-3-3.01V5c0-1.1.9-2 2-2h14c1.1 0 2 .9 2 2zm-3 6.42l3 3.01V19c0 1.1-.9 2-2 2H5c-1.1 0-2-.9-2-2v-6.58l3 2.99 4-4 4 4 4-3.99z")},
        {QStringLiteral("play_circle_outline"), QStringLiteral("M10 16.5l6-4.5-6-4.5v9zM12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z")},
        {QStringLiteral("play_circle"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm-2 14.5v-9l6 4.5-6 4.5z")},
        {QStringLiteral("skip_next"), QStringLiteral("M6 18l8.5-6L6 6v12zM16 6v12h2V6h-2z")},
        {QStringLiteral("refresh"), QStringLiteral("M17.65 6.35C16.2 4.9 14.21 4 12 4c-4.42 0-7.99 3.58-7.99 8s3.57 8 7.99 8c3.73 0 6.84-2.55 7.73-6h-2.08c-.82 2.33-3.04 4-5.65 4-3.31 0-6-2.69-6-6s2.69-6 6-6c1.66 0 3.14.69 4.22 1.78L13 11h7V4l-2.35 2.35z")},
        {QStringLiteral("photo_library"), QStringLiteral("M22 16V4c0-1.1-.9-2-2-2H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2zm-11-4l2.03 2.71L16 11l4 5H8l3-4zM2 6v14c0 1.1.9 2 2 2h14v-2H4V6H2z")},
        {QStringLiteral("subtitles"), QStringLiteral("M20 4H4c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zM4 12h4v2H4v-2zm10 6H4v-2h10v2zm6 0h-4v-2h4v2zm0-4H10v-2h10v2z")},
        {QStringLiteral("open_in_new"), QStringLiteral("M19 19H5V5h7V3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.1 0 2-.9 2-2v-7h-2v7zM14 3v2h3.59l-9.83 9.83 1.41 1.41L19 6.41V10h2V3h-7z")},
        {QStringLiteral("shuffle"), QStringLiteral("M10.59 9.17L5.41 4 4 5.41l5.17 5.17 1.42-1.41zM14.5 4l2.04 2.04L4 18.59 5.41 20 17.96 7.46 20 9.5V4h-5.5zm.33 9.41l-1.41 1.41 3.13 3.13L14.5 20H20v-5.5l-2.04 2.04-3.13-3.13z")},
        {QStringLiteral("cast"), QStringLiteral("M21 3H3c-1.1 0-2 .9-2 2v3h2V5h18v14h-7v2h7c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2zM1 18v3h3c0-1.66-1.34-3-3-3zm0-4v2c2.76 0 5 2.24 5 5h2c0-3.87-3.13-7-7-7zm0-4v2c4.97 0 9 4.03 9 9h2c0-6.08-4.93-11-11-11z")},
        {QStringLiteral("minimize"), QStringLiteral("M5 11h14v2H5z")},
        {QStringLiteral("crop_square"), QStringLiteral("M18 4H6c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V6c0-1.1-.9-2-2-2zm0 14H6V6h12v12z")},
        {QStringLiteral("filter_none"), QStringLiteral("M3 5H1v16c0 1.1.9 2 2 2h16v-2H3V5zm18-4H7c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V3c0-1.1-.9-2-2-2zm0 16H7V3h14v14z")},
        {QStringLiteral("switch_account"), QStringLiteral("M4 6H2v14c0 1.1.9 2 2 2h14v-2H4V6zm14-4H8c-1.1 0-2 .9-2 2v12c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V4c0-1.1-.9-2-2-2zm-4 2c1.66 0 3 1.34 3 3s-1.34 3-3 3-3-1.34-3-3 1.34-3 3-3zm6 12H8v-1.5c0-1.99 4-3 6-3s6 1.01 6 3V16z")},
        {QStringLiteral("people"), QStringLiteral("M16 11c1.66 0 2.99-1.34 2.99-3S17.66 5 16 5c-1.66 0-3 1.34-3 3s1.34 3 3 3zm-8 0c1.66 0 2.99-1.34 2.99-3S9.66 5 8 5C6.34 5 5 6.34 5 8s1.34 3 3 3zm0 2c-2.33 0-7 1.17-7 3.5V19h14v-2.5c0-2.33-4.67-3.5-7-3.5zm8 0c-.29 0-.62.02-.97.05 1.16.84 1.97 1.97 1.97 3.45V19h6v-2.5c0-2.33-4.67-3.5-7-3.5z")},
        {QStringLiteral("ondemand_video"), QStringLiteral("M21 3H3c-1.11 0-2 .89-2 2v12c0 1.1.89 2 2 2h5v2h8v-2h5c1.1 0 1.99-.9 1.99-2L23 5c0-1.11-.9-2-2-2zm0 14H3V5h18v12zM16 11l-7 4V7z")},
        {QStringLiteral("system_update"), QStringLiteral("M17 1.01L7 1c-1.1 0-2 .9-2 2v18c0 1.1.9 2 2 2h10c1.1 0 2-.9 2-2V3c0-1.1-.9-1.99-2-1.99zM17 19H7V5h10v14zm-1-6h-3V8h-2v5H8l4 4 4-4z")},
        {QStringLiteral("sort"), QStringLiteral("M3 18h6v-2H3v2zM3 6v2h18V6H3zm0 7h12v-2H3v2z")},
        {QStringLiteral("filter_list"), QStringLiteral("M10 18h4v-2h-4v2zM3 6v2h18V6H3zm3 7h12v-2H6v2z")},
        {QStringLiteral("grid_view"), QStringLiteral("M3 3v8h8V3H3zm6 6H5V5h4v4zm-6 4v8h8v-8H3zm6 6H5v-4h4v4zm4-16v8h8V3h-8zm6 6h-4V5h4v4zm-6 4v8h8v-8h-8zm6 6h-4v-4h4v4z")},
        {QStringLiteral("arrow_upward"), QStringLiteral("M4 12l1.41 1.41L11 7.83V20h2V7.83l5.58 5.59L20 12l-8-8-8 8z")},
        {QStringLiteral("arrow_downward"), QStringLiteral("M20 12l-1.41-1.41L13 16.17V4h-2v12.17l-5.58-5.59L4 12l8 8 8-8z")},
        {QStringLiteral("check_box"), QStringLiteral("M19 3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.11 0 2-.9 2-2V5c0-1.1-.89-2-2-2zm-9 14l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z")},
        {QStringLiteral("check_box_outline_blank"), QStringLiteral("M19 5v14H5V5h14m0-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2z")},
        {QStringLiteral("title"), QStringLiteral("M5 4v3h5.5v12h3V7H19V4z")},
        {QStringLiteral("translate"), QStringLiteral("M12.87 15.07l-2.54-2.51.03-.03c1.74-1.94 2.98-4.17 3.71-6.53H17V4h-7V2H8v2H1v1.99h11.17C11.5 7.92 10.44 9.75 9 11.35 8.07 10.32 7.3 9.19 6.69 8h-2c.73 1.63 1.73 3.17 2.98 4.56l-5.09 5.02L4 19l5-5 3.11 3.11.76-2.04zM18.5 10h-2L12 22h2l1.12-3h4.75L21 22h2l-4.5-12zm-2.62 7l1.62-4.33L19.12 17h-3.24z")},
        {QStringLiteral("calendar_today"), QStringLiteral("M20 3h-1V1h-2v2H7V1H5v2H4c-1.1 0-2 .9-2 2v16c0 1.1.9 2 2 2h16c1.1 0 2-.9 2-2V5c0-1.1-.9-2-2-2zm0 18H4V8h16v13z")},
        {QStringLiteral("short_text"), QStringLiteral("M4 9h16v2H4zm0 4h10v2H4z")},
        {QStringLiteral("description"), QStringLiteral("M14 2H6c-1.1 0-1.99.9-1.99 2L4 20c0 1.1.89 2 1.99 2H18c1.1 0 2-.9 2-2V8l-6-6zm2 16H8v-2h8v2zm0-4H8v-2h8v2zm-3-5V3.5L18.5 9H13z")},
        {QStringLiteral("link"), QStringLiteral("M3.9 12c0-1.71 1.39-3.1 3.1-3.1h4V7H7c-2.76 0-5 2.24-5 5s2.24 5 5 5h4v-1.9H7c-1.71 0-3.1-1.39-3.1-3.1zM8 13h8v-2H8v2zm9-6h-4v1.9h4c1.71 0 3.1 1.39 3.1 3.1s-1.39 3.1-3.1 3.1h-4V17h4c2.76 0 5-2.24 5-5s-2.24-5-5-5z")},
        {QStringLiteral("upload_file"), QStringLiteral("M14 2H6c-1.1 0-1.99.9-1.99 2L4 20c0 1.1.89 2 1.99 2H18c1.1 0 2-.9 2-2V8l-6-6zm4 18H6V4h7v5h5v11zM8 15.01l1.41 1.41L11 14.84V19h2v-4.16l1.59 1.59L16 15.01 12.01 11z")},
        {QStringLiteral("add_circle_outline"), QStringLiteral("M13 7h-2v4H7v2h4v4h2v-4h4v-2h-4V7zm-1-5C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm0 18c-4.41 0-8-3.59-8-8s3.59-8 8-8 8 3.59 8 8-3.59 8-8 8z")},
        {QStringLiteral("add_circle"), QStringLiteral("M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm5 11h-4v4h-2v-4H7v-2h4V7h2v4h4v2z")},
        {QStringLiteral("delete_outline"), QStringLiteral("M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM8 9h8v10H8V9zm7.5-5l-1-1h-5l-1 1H5v2h14V4z")},
        {QStringLiteral("image"), QStringLiteral("M21 19V5c0-1.1-.9-2-2-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2zM8.5 13.5l2.5 3.01L14.5 12l4.5 6H5l3.5-4.5z")},
        {QStringLiteral("landscape"), QStringLiteral("M14 6l-3.75 5 2.85 3.8-1.6 1.2C9.81 13.75 7 10 7 10l-6 8h22L14 6z")},
        {QStringLiteral("photo_size_select_large"), QStringLiteral("M21 15h2v2h-2v-2zm0-4h2v2h-2v-2zm2 8h-2v2c1 0 2-1 2-2zM13 3h2v2h-2V3zm8 4h2v2h-2V7zm0-4v2h2c0-1-1-2-2-2zM1 7h2v2H1V7zm16-4h2v2h-2V3zm0 16h2v2h-2v-2zM3 3C2 3 1 4 1 5h2V3zm6 0h2v2H9V3zM5 3h2v2H5V3zm-4 8v8c0 1.1.9 2 2 2h12V11H1zm2 8l2.5-3.21 1.79 2.15 2.5-3.22L13 19H3z")},
        {QStringLiteral("photo_size_select_small"), QStringLiteral("M23 15h-2v2h2v-2zm0-4h-2v2h2v-2zm0 8h-2v2c1 0 2-1 2-2zM15 3h-2v2h2V3zm8 4h-2v2h2V7zm-2-4v2h2c0-1-1-2-2-2zM3 21h8v-6H1v4c0 1.1.9 2 2 2zM3 7H1v2h2V7zm12 12h-2v2h2v-2zm4-16h-2v2h2V3zm0 16h-2v2h2v-2zM3 3C2 3 1 4 1 5h2V3zm0 8H1v2h2v-2zm8-8H9v2h2V3zM7 3H5v2h2V3z")},
        {QStringLiteral("trip_origin"), QStringLiteral("M2 12C2 6.48 6.48 2 12 2s10 4.48 10 10-4.48 10-10 10S2 17.52 2 12zm10 6c3.31 0 6-2.69 6-6s-2.69-6-6-6-6 2.69-6 6 2.69 6 6 6z")},
        {QStringLiteral("view_carousel"), QStringLiteral("M7 19h10V4H7v15zm-5-2h4V6H2v11zM18 6v11h4V6h-4z")},
        {QStringLiteral("palette"), QStringLiteral("M12 3c-4.97 0-9 4.03-9 9s4.03 9 9 9c.83 0 1.5-.67 1.5-1.5 0-.39-.15-.74-.39-1.01-.23-.26-.38-.61-.38-.99 0-.83.67-1.5 1.5-1.5H16c2.76 0 5-2.24 5-5 0-4.42-4.03-8-9-8zm-5.5 9c-.83 0-1.5-.67-1.5-1.5S5.67 9 6.5 9 8 9.67 8 10.5 7.33 12 6.5 12zm3-4C8.67 8 8 7.33 8 6.5S8.67 5 9.5 5s1.5.67 1.5 1.5S10.33 8 9.5 8zm5 0c-.83 0-1.5-.67-1.5-1.5S13.67 5 14.5 5s1.5.67 1.5 1.5S15.33 8 14.5 8zm3 4c-.83 0-1.5-.67-1.5-1.5S16.67 9 17.5 9s1.5.67 1.5 1.5-.67 1.5-1.5 1.5z")},
        {QStringLiteral("disc_full"), QStringLiteral("M20 16h2v-2h-2v2zm0-9v5h2V7h-2zM10 4c-4.42 0-8 3.58-8 8s3.58 8 8 8 8-3.58 8-8-3.58-8-8-8zm0 10c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2z")},
        {QStringLiteral("screenshot_monitor"), QStringLiteral("M20 3H4c-1.11 0-2 .89-2 2v12c0 1.1.89 2 2 2h4v2h8v-2h4c1.1 0 2-.9 2-2V5c0-1.11-.9-2-2-2zm0 14H4V5h16v12zM6.5 7.5H9V6H5v4h1.5V7.5zM19 12h-1.5v2.5H15V16h4v-4z")},
        {QStringLiteral("bookmark"), QStringLiteral("M17 3H7c-1.1 0-1.99.9-1.99 2L5 21l7-3 7 3V5c0-1.1-.9-2-2-2z")},
        {QStringLiteral("clear"), QStringLiteral("M19 6.41L17.59 5 12 10.59 6.41 5 5 6.41 10.59 12 5 17.59 6.41 19 12 13.41 17.59 19 19 17.59 13.41 12z")},
    };
    // A new row is all a new icon needs, since the three lookups below read nothing else. Two
    // names may share one shape, as "close" and "clear" do, but they remain separate entries and
    // their pictures are cached separately. This has to stay a reference: source() compares an
    // iterator from one call of this function with the end taken from another, which holds only
    // while both calls give the same table.
    return table;
}

} // namespace

// Gives the bare path data, without colour or SVG around it. QHash::value() answers an unknown
// name with an empty string and adds no entry, and no row has an empty path, so an empty result
// means that the name is missing. It needs no object because it leaves the cache alone.
QString AppIconSource::path(const QString &name) { return paths().value(name); }

// The match is exact and depends on case: "home" is found, while "Home" and an empty name are not.
// It asks the same table as source(), so the two agree: source() gives a non-empty address exactly
// when this is true. A caller can therefore test a name first without having a picture built for
// it.
bool AppIconSource::has(const QString &name) { return paths().contains(name); }

// Works in three stages: find the shape, look for a finished address under name and colour, and
// otherwise build and store one. Unlike the two lookups above it needs an object, because it fills
// m_sources. The result is a QString of its own that shares its data with the cached one, so an
// address already handed out stays good after the cache is emptied.
QString AppIconSource::source(const QString &name, const QColor &color) {
    // The iterator is kept for the whole method because the path is needed again when the SVG is
    // built. It points into the constant table and not into m_sources, so neither the clear nor
    // the insert further down can invalidate it.
    const auto it = paths().constFind(name);
    // An unknown name leaves here, before a key is made. Misspelled or unsupported names therefore
    // take no room in the cache, and the dereference of this iterator below always has a row to
    // read. The caller gets an empty string and no placeholder picture, so it has to cope with
    // having nothing to show.
    if (it == paths().cend())
        return {};
    // rgba() packs alpha, red, green and blue into one number, eight bits each, so opaque red for
    // "check" gives the key "check|ffff0000". Alpha has to be part of the key, since it changes
    // the fill-opacity of the picture. The hexadecimal part never contains a bar, so the last bar
    // always ends the name and two different pairs cannot run together into one key. Leading zeros
    // are dropped: fully transparent black ends in "|0", which still stands for just one number.
    const QString key = name + QLatin1Char('|') + QString::number(color.rgba(), 16);
    // constFind() neither adds an entry for a missing key, as operator[] would, nor detaches the
    // hash. The iterator is used only for the return just below. It must not be read after the
    // clear or the insert, because both can invalidate it.
    auto cached = m_sources.constFind(key);
    // A hit ends here, so a repeated request costs two hash lookups and the making of the key,
    // with no formatting or encoding. The text is the same for every request with that key, which
    // lets whatever loads the picture recognise the address as one it has seen.
    if (cached != m_sources.cend())
        return *cached;
    // Each arg() call fills the lowest-numbered marker still left, so the calls must stay in the
    // order red, green, blue, alpha, path; swapping two of them would swap their values in the
    // picture. Opaque red gives rgb(255,0,0) with a fill-opacity of 1. Alpha travels apart because
    // rgb() takes three channels only. Markers without an L ignore the locale, so a fraction is
    // written with the point SVG expects, never a comma. The path comes last, so no later arg()
    // searches its text for markers. The xmlns is required for a standalone document to count as
    // SVG.
    const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                       "<path fill=\"rgb(%1,%2,%3)\" fill-opacity=\"%4\" d=\"%5\"/></svg>")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alphaF())
                            .arg(*it);
    // Base64 keeps the markup intact inside a URL: its quotes, spaces and angle brackets would
    // otherwise need percent-encoding. The price is length, as every 3 bytes become 4 characters;
    // "<svg" followed by a space and "x" is 6 bytes and turns into the 8 characters PHN2ZyB4. The
    // encoded text is plain ASCII, so fromLatin1() loses nothing. The prefix must name both the
    // SVG type and the base64 form, since a reader of the address has nothing else to tell it how
    // to decode the rest.
    const QString url = QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(svg.toUtf8().toBase64());
    // Colours come from the theme and a few fixed values: the table stays small.
    if (m_sources.size() > 4096)
        m_sources.clear();
    // The size is tested before this insert, so the cache can reach 4097 entries: at 4096 the test
    // is still false and one more goes in. The next new picture finds 4097, empties the whole
    // cache and is stored as its only entry. Nothing tracks age or use, so pictures in frequent
    // use go too and are rebuilt when next asked for. Clearing after the insert instead would
    // throw away the entry just made.
    m_sources.insert(key, url);
    // Returns the local string and not an iterator into the cache. It shares its data with the
    // entry just stored, so the first caller gets the same text as later callers without a second
    // lookup or a deep copy.
    return url;
}

} // namespace noxa
