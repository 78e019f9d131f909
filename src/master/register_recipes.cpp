// The recipe browser and its line editor, made known to the shell.
#include "master/register_recipes.h"

#include "common/launch.h"
#include "common/registry.h"
#include "master/receptek.h"
#include "master/receptimp.h"

void registerRecipeForms() {
    registry::addStartForm(receptek);
    registry::addStartForm(receptimp);

    // "1.14 Darabjegyzék karbantartása" (Ctrl+R) and the button "Darabjegyzék (CTRL+R)".
    registry::addLauncher(QStringLiteral("Receptekkarbantartsa1Click"), [] {
        launch::Options options;
        options.button = QStringLiteral("btnreceptek");
        // Read again first: other forms (the column-recipe split) add recipes meanwhile.
        options.beforeShow = [] {
            receptek()->refreshTables();
            receptek()->toLastRecipe();
        };
        launch::startSetForm(receptek(), options);
    });
}
