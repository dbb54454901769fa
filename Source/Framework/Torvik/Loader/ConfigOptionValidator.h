// ConfigOptionValidator: a validator that the option store's ValidateContent hands every
// option whose definition names a CustomValidationCommand. Its answer replaces the
// built-in checks of that option. The store does not own it.
#pragma once

class OptionsConfigDefType;

class ConfigOptionValidator
{
public:
    virtual ~ConfigOptionValidator() {}

    // True when the option is valid. Called on the validating thread with the store's lock
    // held: it may read the store, but must not wait for another thread that uses it.
    virtual bool ValidateOption(OptionsConfigDefType* pConfigDef) = 0;
};
