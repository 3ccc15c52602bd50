#pragma once
// The transmittal letter (Transmit.txt in the observation file's folder):
// what a leveling project's shipment holds and where the receipt goes.
//
// Rules a newcomer must not break:
//  - An item is listed only when its count's numeric value is above 0 (a
//    count that is not a number counts as 0); the cahier and disk heading
//    lines and the four address lines are always written, empty or not.
//  - The letter is written whole through ReplaceFileSafely: a failure
//    leaves the previous letter as it was. Lines end in CR LF.
#include <array>
#include <string>

// The counts and address as typed in the transmittal window. The members
// start with the window's start values.
struct TransmittalContent {
  std::string cahier = "0";                  // txtCahier
  std::array<std::string, 4> cahierItems{};  // txtCahierItems(1) .. (4)
  std::string compDisk = "1";                // txtCompDisk
  std::array<std::string, 6> diskItems{"1", "1", "", "", "", ""};  // txtDiskItems(1) .. (6)
  std::array<std::string, 4> address{};      // txAddress(1) .. (4)
};

// The labels beside the item boxes, which name the listed items.
extern const std::array<const char*, 4> kCahierItemLabels;
extern const std::array<const char*, 6> kDiskItemLabels;
extern const std::array<const char*, 4> kAddressLabels;

// The letter's text for the project title `title`.
std::string BuildTransmittal(const std::string& title, const TransmittalContent& content);

// Replaces `path` with the letter. "" on success, else the failure's text.
std::string WriteTransmittal(const std::string& path, const std::string& title,
                             const TransmittalContent& content);
