// The registry of live forms: what is stored under a name is read back by
// every reference to that name, a replacement wins, and a destroyed form
// reads as null wherever it is looked up.
#include "platform/ui/formregistry.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const registry::FormRef<QWidget> probeForm{"registry_test_probe"};
// A second reference to the same name, as another header would declare it.
const registry::FormRef<QWidget> probeFormAgain{"registry_test_probe"};

TEST(FormRegistry, StoresReplacesAndForgetsAForm) {
    EXPECT_EQ(probeForm(), nullptr); // nothing stored yet
    EXPECT_EQ(registry::form(QStringLiteral("registry_test_probe")), nullptr);

    QWidget first;
    EXPECT_EQ(probeForm.set(&first), &first);
    EXPECT_EQ(probeForm(), &first);
    EXPECT_EQ(probeFormAgain(), &first);
    EXPECT_EQ(registry::form(QStringLiteral("registry_test_probe")), &first);
    EXPECT_TRUE(registry::liveForms().contains(QStringLiteral("registry_test_probe")));

    {
        QWidget second;
        probeFormAgain.set(&second); // a replacement is seen through every reference
        EXPECT_EQ(probeForm(), &second);
    } // the replacement is destroyed: null, not the one it replaced
    EXPECT_EQ(probeForm(), nullptr);
    EXPECT_FALSE(registry::liveForms().contains(QStringLiteral("registry_test_probe")));

    probeForm.set(&first);
    probeForm.set(nullptr); // forgotten, not destroyed
    EXPECT_EQ(probeForm(), nullptr);
    EXPECT_EQ(first.parent(), nullptr);
}

TEST(FormRegistry, ADestroyedFormReadsAsNullByNameAndType) {
    auto form = std::make_unique<QWidget>();
    auto* child = new QLabel(form.get());
    registry::setForm(QStringLiteral("registry_test_owner"), form.get());
    registry::setForm(QStringLiteral("registry_test_child"), child);
    EXPECT_EQ(registry::form<QWidget>(QStringLiteral("registry_test_owner")), form.get());
    EXPECT_EQ(registry::form<QLabel>(QStringLiteral("registry_test_child")), child);
    // The typed look-up refuses a form of another type.
    EXPECT_EQ(registry::form<QLabel>(QStringLiteral("registry_test_owner")), nullptr);

    form.reset(); // takes its child with it
    EXPECT_EQ(registry::form(QStringLiteral("registry_test_owner")), nullptr);
    EXPECT_EQ(registry::form<QLabel>(QStringLiteral("registry_test_child")), nullptr);
    // A name never stored reads as null and is not made live by the look-up.
    EXPECT_EQ(registry::form(QStringLiteral("registry_test_unknown")), nullptr);
    EXPECT_FALSE(registry::liveForms().contains(QStringLiteral("registry_test_unknown")));
}

// A form made when first asked for: made once, on the first read; one that
// could not be made is an error on every read, not a null its caller skips.
TEST(FormRegistry, AFormThatCannotBeMadeIsAnError) {
    const registry::FormRef<QWidget> made{"registry_test_made"};
    const registry::FormRef<QWidget> failing{"registry_test_failing"};
    QWidget form;
    int makes = 0;
    registry::formSlot(made.name()).setMaker([&] {
        ++makes;
        made.set(&form);
    });
    EXPECT_EQ(registry::form(made.name()), &form);
    EXPECT_EQ(made(), &form);
    EXPECT_EQ(makes, 1);

    registry::formSlot(failing.name()).setMaker([] {}); // its factory gave nothing
    for (int read = 0; read < 2; ++read) {
        try {
            failing();
            ADD_FAILURE() << "no error on read " << read;
        } catch (const registry::FormMissing& e) {
            EXPECT_STREQ(e.what(), "Az ablak (registry_test_failing) nem hozható létre.");
        }
    }
    EXPECT_THROW(registry::form(failing.name()), registry::FormMissing);
    EXPECT_FALSE(registry::liveForms().contains(failing.name()));
    // Forgotten (as the close forgets the forms not made), it reads as null again.
    registry::formSlot(failing.name()).setMaker({});
    EXPECT_EQ(failing(), nullptr);
    made.set(nullptr);
}

} // namespace
