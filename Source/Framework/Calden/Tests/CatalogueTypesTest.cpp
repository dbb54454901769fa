// The configuration catalogue with its load sources, read from files and overlaid by
// feature catalogues, and the factory map and device configuration loaded through it.
#include "ConfigTypesTestFixture.h"

namespace ConfigTypesTesting
{
namespace
{

std::vector<std::string> SourcePaths(ConfigDefType& config)
{
    std::vector<std::string> vPaths;
    for (int i = 0; i < config.GetLoadSourceLength(); ++i)
    {
        SourceLocationType* pLocations = config.GetLoadSource(i)->GetSourceLocations();
        for (int j = 0; pLocations != nullptr && j < pLocations->GetSrcPathLength(); ++j)
            vPaths.push_back(pLocations->GetSrcPath(j));
    }
    return vPaths;
}

std::vector<std::string> Docs(ConfigDefDescriptionType& description)
{
    std::vector<std::string> vDocs;
    for (int i = 0; i < description.GetDocLength(); ++i)
        vDocs.push_back(description.GetDoc(i));
    return vDocs;
}

} // namespace

TEST_F(ConfigTypesTest, AFeatureCatalogueAppendsItsLoadSourcesAfterTheBaseOnes)
{
    CatalogueLoader* pLoader = InstallCatalogue({"..\\Config\\Catalogue.xml", "..\\Config\\CatalogueLane.xml"});
    TarviaConfigType& catalogue = pLoader->Catalogue();
    ASSERT_TRUE(catalogue.Valid());
    EXPECT_EQ(3, catalogue.GetConfigLength());

    ConfigDefType* pDevices = catalogue.GetConfig("DeviceConfig");
    ASSERT_NE(nullptr, pDevices);
    EXPECT_EQ((std::vector<std::string>{"..\\Config\\DeviceConfig.xml", "..\\Config\\DeviceConfigStore.xml",
                                        "..\\Config\\DeviceConfigLane.xml"}),
              SourcePaths(*pDevices));
    EXPECT_EQ("Feature", Str(pDevices->GetLoadSource(2)->GetSourceType()));
    EXPECT_EQ("Structural", Str(pDevices->GetConfigType())); // the feature gives none
    EXPECT_EQ("Base", Str(pDevices->GetFeatureID()));

    ConfigDefDescriptionType* pDescription = catalogue.GetConfig("LoadConfig")->GetDescription();
    ASSERT_NE(nullptr, pDescription);
    EXPECT_EQ((std::vector<std::string>{"The thread load tree.", "The lane's device threads."}), Docs(*pDescription));

    // What the feature added keeps no pointer into its freed document.
    LoadSourceType* pAdded = pDevices->GetLoadSource(2);
    EXPECT_EQ(nullptr, pAdded->GetContainedDataPtr());
    EXPECT_EQ(nullptr, pAdded->GetSourceLocations()->GetContainedDataPtr());

    // Loading by name reads the three documents in that order, each overlaying the last.
    DeviceConfigType devices(false);
    devices.InitializeConfig("DeviceConfig", nullptr);
    ASSERT_TRUE(devices.Valid()) << Str(devices.GetLastError());
    EXPECT_EQ((std::vector<std::string>{"..\\Config\\DeviceConfig.xml", "..\\Config\\DeviceConfigStore.xml",
                                        "..\\Config\\DeviceConfigLane.xml"}),
              pLoader->Loaded());
    EXPECT_EQ(3, devices.GetDeviceEntryLength());
    DeviceEntryType* pHandler = devices.GetDeviceEntry("MiniLaneItemHandler");
    ASSERT_NE(nullptr, pHandler);
    EXPECT_EQ("GetNewKioskItemHandler", Str(pHandler->GetFactoryMethod()));
    EXPECT_EQ("WendralFactory", Str(pHandler->GetFactoryName()));
    EXPECT_EQ("Scale=1", Str(pHandler->GetInitializeString()));
    EXPECT_EQ("Lane", Str(devices.GetDeviceEntry(2)->GetFeatureID()));
    EXPECT_EQ(nullptr, devices.GetDeviceEntry("minilaneitemhandler"));
}

TEST_F(ConfigTypesTest, ACatalogueMergeOfAFileThatDoesNotLoadFailsAndChangesNothing)
{
    TarviaConfigType catalogue(false);
    ASSERT_TRUE(catalogue.LoadFromFile(nullptr, "..\\Config\\Catalogue.xml", true));
    EXPECT_FALSE(catalogue.MergeFromFile(nullptr, "..\\Config\\Missing.xml"));
    EXPECT_EQ(3, catalogue.GetConfigLength());

    // A document of another root merges nothing, and that is no failure.
    WriteFile(m_root / "Config" / "Other.xml",
              "<Other><Config Name=\"Extra\"><ConfigType>x</ConfigType></Config></Other>");
    EXPECT_TRUE(catalogue.MergeFromFile(nullptr, "..\\Config\\Other.xml"));
    EXPECT_EQ(nullptr, catalogue.GetConfig("Extra"));
    EXPECT_EQ(3, catalogue.GetConfigLength());
}

TEST_F(ConfigTypesTest, AnEntryOwnsItsDescriptionAndLoadSources)
{
    std::unique_ptr<TarviaConfigType> pCatalogue = Read<TarviaConfigType>(
        R"(<TarviaConfig><Config Name="C"><ConfigType>t</ConfigType>
             <Description><Doc>one</Doc><Doc>two</Doc></Description>
             <LoadSource><SourceType>File</SourceType></LoadSource>
           </Config></TarviaConfig>)");
    ConfigDefType* pConfig = pCatalogue->GetConfig("C");
    ASSERT_NE(nullptr, pConfig);
    EXPECT_EQ(nullptr, pConfig->GetLoadSource(0)->GetSourceLocations());
    EXPECT_EQ("@Name='C' ", Str(pConfig->GetAttributeList()));

    // At the length a load source is appended from the base data template.
    LoadSourceType* pAppended = pConfig->GetLoadSource(1);
    ASSERT_NE(nullptr, pAppended);
    EXPECT_EQ("LoadSource", Str(pAppended->GetContainerName()));
    EXPECT_EQ(2, pConfig->GetLoadSourceLength());

    ConfigDefDescriptionType* pDescription = pConfig->GetDescription();
    pConfig->SetDescription(pDescription); // the one it holds: nothing changes
    EXPECT_EQ(pDescription, pConfig->GetDescription());
    EXPECT_EQ(2, pDescription->GetDocLength());

    pConfig->ResetDataMembers();
    EXPECT_EQ("", Str(pConfig->GetName()));
    EXPECT_EQ(0, pConfig->GetLoadSourceLength());
    EXPECT_EQ(pDescription, pConfig->GetDescription());
    EXPECT_EQ(0, pDescription->GetDocLength());

    const int nBefore = TypedDataContainer::s_TypeDataContainerCnt;
    pConfig->SetDescription(nullptr);
    EXPECT_EQ(nullptr, pConfig->GetDescription());
    EXPECT_EQ(nBefore - 1, TypedDataContainer::s_TypeDataContainerCnt);
    // The key map keeps the key the entry was added under.
    EXPECT_EQ(pConfig, pCatalogue->GetConfig("C"));
}

TEST_F(ConfigTypesTest, WriteBackChangesTheElementsOfListsByPositionAndAddsNone)
{
    std::unique_ptr<TarviaConfigType> pCatalogue = Read<TarviaConfigType>(
        R"(<TarviaConfig><Config Name="C">
             <Description><Doc>old</Doc></Description>
             <LoadSource><SourceType>File</SourceType>
               <SourceLocations><SrcPath>a</SrcPath><SrcPath>b</SrcPath></SourceLocations></LoadSource>
             <LoadSource><SourceType>Second</SourceType></LoadSource>
           </Config></TarviaConfig>)");
    ConfigDefType* pConfig = pCatalogue->GetConfig("C");
    SourceLocationType* pLocations = pConfig->GetLoadSource(0)->GetSourceLocations();
    pLocations->ClearSrcPath();
    for (const char* szPath : {"x", "y", "z"})
        pLocations->AddNewSrcPath(szPath);
    pConfig->GetLoadSource(1)->SetSourceType("Changed");
    pConfig->GetDescription()->ClearDoc();
    pConfig->GetDescription()->AddNewDoc("new");
    ASSERT_TRUE(pCatalogue->UpdateContainedData());

    XMLDataWrapper* pDocument = pCatalogue->GetContainedDataPtr();
    EXPECT_EQ("x", Str(pDocument->GetSingleValue("//SrcPath[1]", TRUE))) << Text(pDocument);
    EXPECT_EQ("y", Str(pDocument->GetSingleValue("//SrcPath[2]", TRUE)));
    EXPECT_FALSE(pDocument->NodeExists("//SrcPath[3]", TRUE));
    EXPECT_EQ("File", Str(pDocument->GetSingleValue("//LoadSource[1]/SourceType", TRUE)));
    EXPECT_EQ("Changed", Str(pDocument->GetSingleValue("//LoadSource[2]/SourceType", TRUE)));
    EXPECT_EQ("new", Str(pDocument->GetSingleValue("//Description/Doc", TRUE)));
}

TEST_F(ConfigTypesTest, TheFactoryMapAnswersLibraryAndCreatorForAFactoryName)
{
    InstallCatalogue({"..\\Config\\Catalogue.xml"});
    FactoryConfigType factories(false);
    factories.InitializeConfig("FactoryConfig", nullptr);
    ASSERT_TRUE(factories.Valid()) << Str(factories.GetLastError());
    EXPECT_EQ(2, factories.GetFactoryLength());

    FactoryType* pTorvik = factories.GetFactory("TorvikFactory");
    ASSERT_NE(nullptr, pTorvik);
    EXPECT_EQ("..\\Bin\\Torvik.dll", Str(pTorvik->GetLibraryPath()));
    EXPECT_EQ("CreateNewTorvikFactory", Str(pTorvik->GetComponentClassFactory()));
    EXPECT_EQ("..\\Bin\\TorvikD.dll", Str(pTorvik->GetLibraryPathDebug()));
    EXPECT_EQ(nullptr, factories.GetFactory("torvikfactory"));
    EXPECT_EQ(nullptr, factories.GetFactory(2));
    EXPECT_EQ(nullptr, factories.GetFactory(-1));

    ParameterList properties;
    pTorvik->GetProperties(properties);
    ASSERT_EQ(4u, properties.size());
    EXPECT_EQ("name", Str(properties.ItemData(3)->ElementName));
    EXPECT_EQ("TorvikFactory", Str(properties.ItemData(3)->strValue));

    // A feature entry with only a creator keeps the library it had.
    Document pFeature = FromText(R"(<FactoryConfig FeatureID="Store"><Factory name="WendralFactory">
                                      <ComponentClassFactory>CreateOther</ComponentClassFactory>
                                    </Factory></FactoryConfig>)");
    ASSERT_TRUE(factories.MergeFromDataPacket(nullptr, "", pFeature.get(), false));
    FactoryType* pWendral = factories.GetFactory("WendralFactory");
    EXPECT_EQ("CreateOther", Str(pWendral->GetComponentClassFactory()));
    EXPECT_EQ("..\\Bin\\Wendral.dll", Str(pWendral->GetLibraryPath()));
}

TEST_F(ConfigTypesTest, LoadingByNameStopsAtTheFirstDocumentThatDoesNotLoad)
{
    WriteFile(m_root / "Config" / "Broken.xml",
              R"(<TarviaConfig><Config Name="FactoryConfig"><LoadSource><SourceLocations>
                   <SrcPath>..\Config\FactoryConfig.xml</SrcPath><SrcPath>..\Config\Missing.xml</SrcPath>
                   <SrcPath>..\Config\DeviceConfig.xml</SrcPath>
                 </SourceLocations></LoadSource></Config></TarviaConfig>)");
    CatalogueLoader* pLoader = InstallCatalogue({"..\\Config\\Broken.xml"});
    FactoryConfigType factories(false);
    factories.InitializeConfig("FactoryConfig", nullptr);
    EXPECT_EQ(2u, pLoader->Loaded().size());
    EXPECT_EQ(0u, Str(factories.GetLastError()).find("Error Loading Config XML: ")) << Str(factories.GetLastError());
    // What loaded before the failure stays.
    EXPECT_TRUE(factories.Valid());
    EXPECT_EQ(2, factories.GetFactoryLength());
}

} // namespace ConfigTypesTesting
