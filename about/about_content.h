#pragma once
// What the About window says and shows, the same in every edition.

namespace about {

inline constexpr const char* kTitle = "About";
inline constexpr const char* kClassName = "QuillmereWindowClass";
inline constexpr const char* kButtonClassName = "QuillmereButtonClass";
inline constexpr const char* kButtonText = "Visit website";
inline constexpr const char* kNoticeText =
    "(C) 2012-2024 Quillmere Software. All rights reserved.\r\n"
    "More free screensavers at https://quillmere.example\r\n"
    "Questions? Write to support@quillmere.example";
inline constexpr const char* kProductTitle = "Glimmerfall";

// The page the button opens; the query tells the site where the visit came from.
inline constexpr const char* kWebsite = "https://quillmere.example/?utm_source=About";

// Caption of the window's own failure boxes.
inline constexpr const char* kErrorCaption = "Error!";

// The preview picture among the executable's bitmaps.
inline constexpr int kBitmapId = 101;

struct Colour {
    unsigned char r, g, b;
};
inline constexpr Colour kBackground{177, 232, 179};
inline constexpr Colour kHeadingColour{0, 0, 0};
inline constexpr Colour kNoticeColour{0, 51, 255};

}  // namespace about
