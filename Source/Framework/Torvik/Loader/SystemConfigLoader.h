// SystemConfigLoader: the configuration catalogue ("TarviaConfig") built from the feature
// definition file, and the process-wide configuration loader over it. Each feature of the
// file names a catalogue fragment and the option tests that switch it on; the fragments of
// the features that are on are merged, in the order they are found, into one catalogue.
// A structural configuration then gets its files, by name, through ConfigLoaderBase.
//
// Feature definition file: root "TarviaFeatureDefinition"; "TarviaFeature" children with
// "ConfigPath", "FeatureID", an optional "ConfigureLogic" ("AND", the default, or "OR",
// any letter case) and "Configure" tests (a boolean "Value" and an option name
// "RefLookup"); "Include" children name further files, walked depth first after the
// features of their file. An include already being walked is skipped.
//
// Locking: Initialize and the three catalogue walks of ConfigLoaderBase hold the loader's
// lock; GetNextConfigPacket holds it only to find the file, not while it reads it. IsFeatureLoaded, GetListOfStructuralConfigs and GetConfigDefEntry read without it:
// the catalogue does not change after Initialize. The default-feature list has no lock;
// it is written only while features load, on the loader's thread.
#pragma once

#include <memory>
#include <vector>

#include "ConfigLoaderBase.h"
#include "ConfigTypes.h"
#include "SyncTools.h"
#include "ZelkString.h"

class ValueLookupBase;
class XMLDataWrapper;

// The default state of a feature option that no lookup knows.
struct FeatureDefaultType
{
    zelkString Name;
    bool Enabled;
};

class SystemConfigLoader : public ConfigLoaderBase
{
public:
    SystemConfigLoader();
    ~SystemConfigLoader() override;

    int GetConfigLoadSourceLength(const zelkString& strConfigName) override;
    int GetConfigSourceLocationLength(const zelkString& strConfigName, int LoadSourceIndex) override;
    // Loads the file of that location into pOutput, with the process-wide option store as
    // its lookup reference.
    bool GetNextConfigPacket(const zelkString& strConfigName, int LoadSourceIndex, int SourceLocationIndex,
                             XMLDataWrapper* pOutput, zelkString* pSourceFileName) override;
    // The file of that location, as GetNextConfigPacket would load it, with the same store.
    bool GetNextConfigSource(const zelkString& strConfigName, int LoadSourceIndex, int SourceLocationIndex,
                             ConfigDocumentSource& source) override;
    // The process-wide option store, whatever lookup Initialize was given.
    ValueLookupBase* GetLookupRef() override;

    // Walks the feature file, testing the features against pLookupRef (may be null), and
    // merges the fragments of those on into the catalogue. True when the catalogue is
    // valid afterwards.
    virtual bool Initialize(zelkString strFeaturesFilePath, ValueLookupBase* pLookupRef,
                            bool bForceAllFeaturesEnabled, zelkString strStopAfterInclude);
    // The active "TarviaFeature" element of pFeatures.
    virtual void LoadFeature(XMLDataWrapper* pFeatures, ValueLookupBase* pLookupRef, bool bForceAllFeaturesEnabled);
    // One feature document and its includes; true once the stop include was processed.
    virtual bool LoadFeatures(XMLDataWrapper* pActiveFeatureDoc, ValueLookupBase* pLookupRef,
                              bool bForceAllFeaturesEnabled, zelkString strStopAfterInclude);
    // Letter case ignored.
    virtual bool IsFeatureLoaded(zelkString strFeature);
    virtual std::vector<zelkString> GetListOfStructuralConfigs();
    // Owned by the catalogue; null when the catalogue is not valid or has no such entry.
    virtual ConfigDefType* GetConfigDefEntry(const char* strConfigName);

    static bool IsDefaultFeatureEnabled(const zelkString& sOption);
    // The first registration of a name wins.
    static void AddDefaultFeature(const zelkString& sOption, bool bEnabled);
    static void ReleaseDefaultFeatureOptions();

protected:
    // The path of one source location, or false.
    bool FindSourcePath(const zelkString& strConfigName, int LoadSourceIndex, int SourceLocationIndex,
                        zelkString& strPath);

    TarviaConfigType m_TarviaConfig;
    std::unique_ptr<ZelkQuor::SyncMutex> m_SyncLock;
    std::vector<zelkString> m_vFeatureList;
    // The resolved paths of the files being walked, outermost first.
    std::vector<zelkString> m_vIncludeStack;

    static std::vector<FeatureDefaultType> m_DefaultFeatureOptions;

private:
    SystemConfigLoader(const SystemConfigLoader&) = delete;
    SystemConfigLoader& operator=(const SystemConfigLoader&) = delete;
};
