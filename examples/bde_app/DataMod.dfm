object DM: TDM
  OldCreateOrder = False
  OnCreate = DataModuleCreate
  Left = 200
  Top = 120
  Height = 300
  Width = 420
  object Database1: TDatabase
    AliasName = 'BdeAppData'
    DatabaseName = 'BdeApp'
    LoginPrompt = False
    Params.Strings = (
      'USER NAME=sysdba'
      'PASSWORD=masterkey'
      'SERVER NAME=dbhost:/data/bdeapp.gdb')
    SessionName = 'Default'
    Left = 24
    Top = 16
  end
  object qCustomers: TQuery
    CachedUpdates = True
    DatabaseName = 'BdeApp'
    RequestLive = True
    SQL.Strings = (
      'select CUST_ID, NAME, CITY'
      '  from CUSTOMERS'
      ' where CITY = :CITY'
      ' order by NAME')
    UpdateObject = usCustomers
    Left = 24
    Top = 72
    ParamData = <
      item
        DataType = ftString
        Name = 'CITY'
        ParamType = ptInput
        Value = 'Lyon'
      end>
    object qCustomersCUST_ID: TIntegerField
      FieldName = 'CUST_ID'
      Required = True
    end
    object qCustomersNAME: TStringField
      DisplayLabel = 'Customer'
      FieldName = 'NAME'
      Size = 60
    end
    object qCustomersCITY: TStringField
      FieldName = 'CITY'
      Size = 40
    end
  end
  object usCustomers: TUpdateSQL
    ModifySQL.Strings = (
      'update CUSTOMERS set NAME = :NAME, CITY = :CITY'
      ' where CUST_ID = :OLD_CUST_ID')
    InsertSQL.Strings = (
      'insert into CUSTOMERS (CUST_ID, NAME, CITY)'
      ' values (:CUST_ID, :NAME, :CITY)')
    DeleteSQL.Strings = (
      'delete from CUSTOMERS where CUST_ID = :OLD_CUST_ID')
    Left = 104
    Top = 72
  end
  object spNextOrderNo: TStoredProc
    DatabaseName = 'BdeApp'
    StoredProcName = 'NEXT_ORDER_NO'
    Left = 24
    Top = 128
    ParamData = <
      item
        DataType = ftInteger
        Name = 'NEXT_NO'
        ParamType = ptOutput
      end>
  end
  object tbCountries: TTable
    DatabaseName = 'BdeApp'
    IndexFieldNames = 'CODE'
    ReadOnly = True
    TableName = 'COUNTRIES'
    Left = 24
    Top = 184
    object tbCountriesCODE: TStringField
      FieldName = 'CODE'
      Size = 2
    end
    object tbCountriesNAME: TStringField
      FieldName = 'NAME'
      Size = 50
    end
  end
end
