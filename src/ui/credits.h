// The product texts shown on the title and closing screens and under printed
// charts.
#pragma once

namespace lunovis::credits {

inline constexpr const char* programName = "Lunovis";
inline constexpr const char* versionText = "Version 5.2";
inline constexpr const char* byLine = "  by the Lunovis developers";
inline constexpr const char* ownershipLine = "(c) The Lunovis developers, free to use and share";
inline constexpr const char* authorLine = "Lunovis is written by the Lunovis developers";
inline constexpr const char* postalAddressLine = "Post: see the readme.txt file for the address";
inline constexpr const char* firstContact = "www.example.org/lunovis";
inline constexpr const char* secondContact = "lunovis@example.org";
inline constexpr const char* acknowledgementLine = "   \"Computed with Lunovis 5.2\"";
inline constexpr const char* chartCaption = "Produced by Lunovis 5.2";
inline constexpr const char* releaseDate = "   December 2026";

}  // namespace lunovis::credits
