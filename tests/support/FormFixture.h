#pragma once

// The main window on the recording fake backend, with its settings folder in
// a fresh temporary folder and error messages collected instead of shown.

#include "Application.h"
#include "FakePlatform.h"
#include "TForm1.h"
#include "TestText.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

class FormFixture : public ::testing::Test {
protected:
    FormFixture()
    {
        fake.appDataFolder = dir.path();
        app.ShowError = [this](const QString& text) { errors.append(text); };
    }

    // Creates the window as the program does at start (create event included).
    TForm1& CreateForm()
    {
        form = std::make_unique<TForm1>(app, fake.platform());
        return *form;
    }

    QString SettingsFolder() const { return dir.path() + u"/Orvanta/"; }

    QTemporaryDir dir;
    FakePlatform fake;
    Application app;
    QStringList errors;
    std::unique_ptr<TForm1> form;
};
