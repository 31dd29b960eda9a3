inherited OrdersChildForm: TOrdersChildForm
  Caption = 'Orders with totals'
  PixelsPerInch = 96
  TextHeight = 13
  inherited grdOrders: TDBGrid
    Height = 290
  end
  inherited qOrders: TQuery
    SQL.Strings = (
      'select ORDER_NO, CUST_ID, ORDERED_ON, TOTAL'
      '  from ORDERS'
      ' where CUST_ID = :CUST_ID'
      ' order by ORDERED_ON desc')
  end
  object qTotals: TQuery
    DatabaseName = 'BdeApp'
    SQL.Strings = (
      'select sum(TOTAL) as GRAND_TOTAL from ORDERS')
    Left = 208
    Top = 16
  end
end
