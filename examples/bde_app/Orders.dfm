object OrdersForm: TOrdersForm
  Left = 240
  Top = 160
  Width = 560
  Height = 360
  Caption = 'Orders'
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object grdOrders: TDBGrid
    Left = 0
    Top = 0
    Width = 552
    Height = 326
    Align = alClient
    DataSource = dsOrders
    TabOrder = 0
  end
  object qOrders: TQuery
    DatabaseName = 'BdeApp'
    DataSource = DM.dsCustomersLink
    SQL.Strings = (
      'select ORDER_NO, CUST_ID, ORDERED_ON, TOTAL'
      '  from ORDERS'
      ' where CUST_ID = :CUST_ID')
    UpdateObject = usOrders
    Left = 16
    Top = 16
    ParamData = <
      item
        DataType = ftInteger
        Name = 'CUST_ID'
        ParamType = ptInput
      end>
  end
  object usOrders: TUpdateSQL
    ModifySQL.Strings = (
      'update ORDERS set TOTAL = :TOTAL where ORDER_NO = :OLD_ORDER_NO')
    Left = 80
    Top = 16
  end
  object dsOrders: TDataSource
    DataSet = qOrders
    Left = 144
    Top = 16
  end
end
