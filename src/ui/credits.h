// The product texts shown on the title and closing screens and under printed
// charts.
#pragma once

namespace lunovis::credits {

inline constexpr const char* programName = "Lunovis";
inline constexpr const char* versionText = "Version 5.2";
inline constexpr const char* byLine = "  by the Lunovis developers";
inline constexpr const char* ownershipLine = "(c) The Lunovis developers, free to use and share";
inline constexpr const char* authorLine = "Lunovis is written by the Lunovis developers";
inline constexpr const char* documentationFile = "README.md";
inline constexpr const char* helpCommand = "lunovis --help";
inline constexpr const char* acknowledgementLine = "   \"Computed with Lunovis 5.2\"";
inline constexpr const char* chartCaption = "Produced by Lunovis 5.2";
inline constexpr const char* releaseDate = "   December 2026";

}  // namespace lunovis::credits
