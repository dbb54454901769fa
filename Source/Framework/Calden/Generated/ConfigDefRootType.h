// Generated from Descriptions/ConfigDefRootTypes.txt by Tools/Generator/generate.py: change the
// description and run the generator again rather than editing this file.
#pragma once

#include <vector>

#include "ParameterList.h"
#include "StructuralConfigLoader.h"
#include "SyncContainers.h"
#include "ZelkString.h"

class ConfigDefRootType;
class ConfigurationDefinitionType;
class ConfigurationViewsType;
class ConfigLevelViewMapType;
class DataEventReader;
class DataTextWriter;

// The option-definition document "ConfigDefRoot", loaded by the configuration name
// "ConfigurationDefinition": the option definitions, the configuration views and the
// configuration level view map. Each part exists once a packet has brought its
// element or once it has been set; until then its getter returns null.
class ConfigDefRootType : public StructuralConfigLoader
{
public:
    // Built from scratch, the object is valid at once and keeps entries added without a
    // document; otherwise it is valid once a document has been read into it.
    explicit ConfigDefRootType(bool bBuildFromScratch);
    ~ConfigDefRootType() override;

    // Copied by Clone; nothing else reads it.
    bool GetAutoFillTypeInfo() const { return m_bAutoFillTypeInfo; }
    void SetAutoFillTypeInfo(bool bNew) { m_bAutoFillTypeInfo = bNew; }
    // The predicate that finds this object's element among its siblings: each attribute
    // as the element held it when last read or written back, else the current values.
    zelkString GetElementPredicate();
    // Forgets pData, a document about to be freed, here and in every entry below.
    void ReleaseDocumentReference(XMLDataWrapper* pData);

    zelkString GetBaseType() override;
    void GetProperties(ParameterList& pList) override;
    bool MergeDataMembers(XMLDataWrapper* pMergeData, zelkString sFeatureID) override;
    zelkString GetAttributeList() override;
    ParameterList* GetPLAttributeList() override;
    TypedDataContainer* Clone() override;
    bool DumpMergeContents(const zelkString& sParentQuery, FullFunctionXMLDataWrapper* pOutput,
                           int QueryPos, bool bIncludeMergeAttributes) override;
    bool DumpMergeContentsII(xercesc::DOMNode* pParentNode, FullFunctionXMLDataWrapper* pOutput,
                             xercesc::DOMNode*& pPassedCurrent, bool bIncludeMergeAttributes) override;
    bool UpdateContainedData() override;
    bool PopulateDataMembers(xalanc::XalanNode* pNode) override;
    void ResetDataMembers() override;
    // Writes the members' elements as DumpMergeContentsII makes them, the base's first;
    // DataTextWriter calls it for an object of exactly this class.
    static bool WriteMembersText(TypedDataContainer& object, DataTextWriter& writer);
    // Reads the members from the events of the element, as PopulateDataMembers reads them
    // from its node, the base's first; DataEventReader calls it at each step.
    static void ReadMemberEvents(TypedDataContainer& object, DataEventReader& reader);

    // The object keeps owning what GetConfigurationDefinition returns; SetConfigurationDefinition takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ConfigurationDefinitionType* GetConfigurationDefinition();
    virtual void SetConfigurationDefinition(ConfigurationDefinitionType* szNew);

    // The object keeps owning what GetConfigurationViews returns; SetConfigurationViews takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ConfigurationViewsType* GetConfigurationViews();
    virtual void SetConfigurationViews(ConfigurationViewsType* szNew);

    // The object keeps owning what GetConfigLevelViewMap returns; SetConfigLevelViewMap takes szNew (null allowed) and
    // deletes the one it held (unless it is szNew).
    virtual ConfigLevelViewMapType* GetConfigLevelViewMap();
    virtual void SetConfigLevelViewMap(ConfigLevelViewMapType* szNew);

protected:
    virtual bool AutoFillTypeInfo();

protected:
    bool m_bAutoFillTypeInfo;
    ConfigurationDefinitionType* m_ConfigurationDefinition;
    ConfigurationViewsType* m_ConfigurationViews;
    ConfigLevelViewMapType* m_ConfigLevelViewMap;

private:
    void ReleaseEntryReferences(XMLDataWrapper* pData);
};
