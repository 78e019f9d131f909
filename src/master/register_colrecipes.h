#pragma once
// Makes the column-recipe forms known to the shell: the main window's button
// "Darabjegyzék ( oszlop )" (handler ButtonClick).
void registerColumnRecipeForms();
