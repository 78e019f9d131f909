#pragma once
// Makes the recipe browser, its line editor and the recipe menu item known
// to the shell.
void registerRecipeForms();
