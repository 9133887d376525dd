#pragma once

#include <string>
#include <utility>
#include <vector>

/// GUI files laid out by hand, each with its name: what the writer never writes (a modal screen, which it leaves out
/// and writes its children in its place), a message box with every button, each kind of skin, tabs along the bottom,
/// menus with separators, checked and disabled items and submenus, edit boxes of several lines, wrapped and hidden,
/// and widgets in the states that a file may leave them in: pressed, checked, fading, scrolled across.
std::vector<std::pair<std::string, std::string>> handLaidGuiFiles();
