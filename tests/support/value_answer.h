#pragma once
// Answers a dialog shown through the modal seam with a value, as a person
// would: the value goes into its controls and its OK closes it. For a
// ScriptedModal handler: `return answerWith(d, RangeValue::of(from, to));`.
#include "common/dialog_values.h"

#include <QDialog>

#include <gtest/gtest.h>

template <class V> int answerWith(QDialog& d, const V& v) {
    auto* dialog = dynamic_cast<paramdialog::ValueDialog<V>*>(&d);
    EXPECT_NE(dialog, nullptr) << "no dialog of this value: " << d.objectName().toStdString();
    if (!dialog) return QDialog::Rejected;
    dialog->answer(v);
    return d.result();
}
