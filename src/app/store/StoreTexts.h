#pragma once

// What a failure of the log is called where the user sees it (alerts, messages, the command
// line's errors): words, never SQL.
namespace skelvane::StoreTexts {

inline constexpr const char* damaged = "the log is damaged";
inline constexpr const char* inUse = "another program is using the log";
inline constexpr const char* diskFull = "the disk is full";
inline constexpr const char* cannotWrite = "the log's file cannot be written";
inline constexpr const char* diskError = "the disk could not read or write the log";
inline constexpr const char* diskNotAnswering = "the disk does not answer";
inline constexpr const char* failed = "the log could not be read or written";

} // namespace skelvane::StoreTexts
