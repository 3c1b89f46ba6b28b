// A label cut to the width it may take on a page, from the weights of its
// characters (no font is measured): the budget is width x 120 / font size;
// "G", "M", "W" weigh 150, "F", "I", "J" 60, "m", "w" 130, "f", "i", "j",
// "l", "r", "t" 50, other capitals 130, every other character 100. The
// characters are weighed from the first, the last one excepted, while the
// total stays below the budget: a text whose weighed characters all fit
// stays whole; otherwise it is cut after the last one that fits and one
// more. The timetable's cells and the grade pages' labels are cut so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string TronquerTexteLargeur(std::string_view texte, int64_t largeur, int64_t taillePolice);
