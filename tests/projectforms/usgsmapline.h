#pragma once
// One line of a Usgs_maps.txt fixture, with the bounds, series number and
// quadrangle name in their columns (12-17, 20-25, 28-34, 37-43, 58-60, 78-112).
#include <string>

inline std::string MapLine(const std::string& south, const std::string& north,
                           const std::string& lower, const std::string& upper,
                           const std::string& number, const std::string& name) {
  std::string line(112, ' ');
  line.replace(11, 6, south);
  line.replace(19, 6, north);
  line.replace(27, 7, lower);
  line.replace(36, 7, upper);
  line.replace(57, 3, number);
  line.replace(77, name.size(), name);
  return line + "\r\n";
}
