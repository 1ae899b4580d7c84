/*
 * Keeps a text for each save request and the last values given to the auto-save switch and the
 * base64 override, and answers everything else with a fixed empty or null result. Asking for a
 * save neither consults `AutoSave` nor raises `Completed`, so a test that needs the completion
 * signal raises the event itself.
 */
#pragma once

/// The save store's switches and save requests, for tests of what saves; nothing is stored.

#include <memory>
#include <string>
#include <vector>

#include "engine/signals/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/PersistenceModes.hpp"

namespace qmxtest {

struct FakePersistence final : QMX::Persistence::IPersistenceSystem
{
    bool AutoSave = true;
    std::vector<std::string> Saves;
    engine::Event<QMX::Persistence::IPersistenceSystem&, const QMX::Persistence::SaveWrapper&> Completed;

    engine::Event<QMX::Persistence::IPersistenceSystem&, const QMX::Persistence::SaveWrapper&>& SaveCompleted() override
    {
        return Completed;
    }
    // Stays null even after OverrideCurrentSave, which drops the save it is handed.
    QMX::Persistence::SaveWrapper* SaveData() override { return nullptr; }
    engine::Task<> PrepareLoad() override { co_return; }
    void ExecuteLoad() override {}
    void MarkAsNewGame() override {}
    // Ignores the override: the result is empty even after SetSaveBase64Override.
    engine::Task<std::string> GetSaveBase64(QMX::Persistence::SerializationThreadMode) override { co_return ""; }
    const std::string& SaveBase64Override() const override { return override_; }
    void SetSaveBase64Override(std::string base64) override { override_ = std::move(base64); }
    engine::Task<> OverrideCurrentSave(std::unique_ptr<QMX::Persistence::SaveWrapper>, bool) override { co_return; }
    engine::Task<> ResetSave() override { co_return; }
    bool IsAutoSaveEnabled() const override { return AutoSave; }
    void SetIsAutoSaveEnabled(bool enabled) override { AutoSave = enabled; }
    bool IsForceDisabled() const override { return false; }
    // Discards its argument, so IsForceDisabled still reads false after a call with true.
    void SetIsForceDisabled(bool) override {}
    const std::vector<std::string>& RepairsOfLastLoad() const override { return repairs_; }
    engine::Task<> Save(QMX::Persistence::CloudSyncMode sync, QMX::Persistence::SerializationThreadMode thread,
                        QMX::Persistence::SaveSyncBlockingMode blocking) override
    {
        // The order is sync, thread, blocking with single spaces between, and a test comparing
        // entries depends on it.
        Saves.push_back(std::string(QMX::Persistence::ToString(sync)) + " " + QMX::Persistence::ToString(thread) + " " +
                        QMX::Persistence::ToString(blocking));
        co_return;
    }

private:
    std::string override_;
    // Stays empty; it is a member because RepairsOfLastLoad returns a reference that must outlive
    // the call.
    std::vector<std::string> repairs_;
};

} // namespace qmxtest
