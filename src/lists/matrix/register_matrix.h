#pragma once
// The menu items of the material matrices and the menu-quality lists.
void registerMatrixListsForms();
